/*
 * Runs the keyboard commands through the keyboard model. Each command validates its operands
 * first, then gets a HeadlessHost from ConnectHost (the running program's, or one that opens the
 * devices itself), checks the keyboard with UsableKeyboard, applies the model's own edit, and
 * turns what the keyboard did into an exit status with Finish or FinishWrite. The Settings table
 * drives both `set` and the shell's completion of setting names and values. Output is built once
 * as JSON objects; the text forms are printed from those same objects, so both forms carry the
 * same facts.
 */
#include "DeviceCommands.h"

#include "CommandOutput.h"
#include "FileCommands.h"
#include "HeadlessHost.h"
#include "SettingsNames.h"

#include "device/ImportedMacros.h"
#include "model/ClassDevice5316.h"
#include "model/SettingsTables.h"
#include "platform/hid/HidController.h"
#include "support/SystemHelpers.h"

#include <QJsonArray>
#include <QJsonObject>

namespace j460::cli {
namespace {

// Index and name together, so a reader of the JSON gets both and Shown can print just the name.
QJsonObject NamedValue(int index, const QString& name)
{
    return QJsonObject{{"index", index}, {"name", name}};
}

} // namespace

// With a running program its shell is wrapped and nothing new is opened; otherwise the host reads
// the config folder, opens the HID devices named by the options and reports through Teller. The
// caller owns the host, and it lives as long as the returned pointer.
std::unique_ptr<HeadlessHost> ConnectHost(Context& context)
{
    if (context.runningShell)
        return std::make_unique<HeadlessHost>(*context.runningShell);
    auto host = std::make_unique<HeadlessHost>(context.configFolder, context.HidArguments(), Teller(context));
    host->ConnectDevices();
    return host;
}

// The settings block as the backlight page shows it, for the current key mode.
QJsonObject DecodeSettings(const SettingsBlock& settings, const TextSource& text)
{
    // The raw key mode may be out of range; then the effect is taken from mode 0, while keyMode
    // still reports mode + 1 (mode 2 is reported as 3).
    const int mode = settings.KeyMode();
    const int effect = settings.Effect(mode < kKeyModes ? mode : 0);
    QJsonArray modeEffects;
    // One entry per key mode, so the effects of the modes not in use are visible too.
    for (int m = 0; m < kKeyModes; ++m)
        modeEffects.append(NamedValue(settings.Effect(m), EffectName(settings.Effect(m), text)));
    // Speed and colour are null when the effect does not use them; Shown prints those as "-".
    return QJsonObject{
        {"keyMode", mode + 1},
        {"effect", NamedValue(effect, EffectName(effect, text))},
        {"brightness", settings.Brightness()},
        {"speed", EffectSpeedApplies(effect, settings.UserLighting()) ? QJsonValue(settings.Speed()) : QJsonValue()},
        {"colour",
         EffectColourApplies(effect)
             ? QJsonValue(NamedValue(settings.BasicColour(), BasicColourName(settings.BasicColour(), text)))
             : QJsonValue()},
        {"userLighting", settings.UserLighting()},
        {"modeEffects", modeEffects},
    };
}

namespace {

// The keyboard, connected, read and with firmware the model supports; else
// the reason is reported and nothing is returned. Inside the running program
// the window may show another profile than the active one: the command is
// about the active one, which the window then shows.
TClassDevice5316* UsableKeyboard(Context& context, const HeadlessHost& host)
{
    // Taken before the checks because the "not found" message needs its display name.
    TClassDevice5316& keyboard = host.Keyboard();
    // A named holder is reported before the plain "not found", since the keyboard is then present
    // but held by someone else.
    if (!host.KeyboardReady() && !host.Hid().BusyHolder().isEmpty()) {
        Fail(context, QStringLiteral("the keyboard is in use by %1").arg(host.Hid().BusyHolder()));
        return nullptr;
    }
    if (!host.KeyboardReady()) {
        Fail(context, QStringLiteral("no %1 keyboard found").arg(keyboard.GetDisplayName()));
        return nullptr;
    }
    // The message takes the version formatted as BCD and the host's text for this case, in the
    // user's language.
    if (!keyboard.FwSupported()) {
        Fail(context,
             QStringLiteral("firmware %1 is not supported: %2")
                 .arg(FormatBcdVersion(static_cast<std::uint16_t>(keyboard.FirmwareVersion())), host.TextById(265)));
        return nullptr;
    }
    // Switching the model to the active profile makes the following edits land on the profile the
    // keyboard is actually using.
    if (keyboard.CurrentProfile() != keyboard.ActiveProfile())
        keyboard.SelectProfile(keyboard.ActiveProfile());
    return &keyboard;
}

// A command that changed the keyboard fails when the keyboard went away meanwhile.
int Finish(Context& context, const HeadlessHost& host)
{
    // Checked after the edit, because the keyboard can disconnect while the change is being sent.
    if (!host.KeyboardReady())
        return Fail(context, QStringLiteral("the keyboard went away before the change was complete"));
    return kSuccess;
}

// A command that wrote the profile succeeds only when the keyboard holds it;
// the files keep it either way and the next connection writes it.
int FinishWrite(Context& context, const HeadlessHost& host)
{
    // The write is checked before readiness, because a profile the keyboard did not take gets its
    // own message saying the files still hold it.
    if (host.Keyboard().KeyboardBehind()) {
        return Fail(context,
                    QStringLiteral("the keyboard did not take the profile; it is saved and goes to the "
                                   "keyboard at its next connection"));
    }
    return Finish(context, host);
}

// Null gives "-", NamedValue objects give their name, booleans give on/off, strings are kept, and
// anything else is printed as an integer.
QString Shown(const QJsonValue& value)
{
    if (value.isNull())
        return QStringLiteral("-");
    if (value.isObject())
        return value[QStringLiteral("name")].toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    return value.isString() ? value.toString() : QString::number(value.toInt());
}

// The active profile is reported counted from 1; the settings come from whichever profile the
// model currently holds, which ShowInfo does not switch.
QJsonObject KeyboardFacts(const TClassDevice5316& keyboard, const TextSource& text)
{
    const int active = keyboard.ActiveProfile();
    const KeyMatrixInfo& matrix = keyboard.Keys().Info();
    return QJsonObject{
        {"product", keyboard.ProductName()},
        {"firmware", FormatBcdVersion(static_cast<std::uint16_t>(keyboard.FirmwareVersion()))},
        {"supported", keyboard.FwSupported()},
        {"activeProfile", NamedValue(active + 1, keyboard.Profiles().Profile(active).Name())},
        {"keyMatrix", QStringLiteral("%1x%2").arg(matrix.Rows()).arg(matrix.Columns())},
        {"settings", DecodeSettings(keyboard.Profiles().Profile(keyboard.CurrentProfile()).Settings(), text)},
    };
}

// Each line is a label and a value taken from the facts of KeyboardFacts; a firmware outside the
// supported range gets " (not supported)" added.
void PrintInfo(Context& context, const QJsonObject& facts)
{
    const QJsonObject settings = facts["settings"].toObject();
    const std::pair<const char*, QJsonValue> lines[] = {
        {"product", facts["product"]},
        {"firmware", facts["firmware"].toString() + (facts["supported"].toBool() ? "" : " (not supported)")},
        {"active profile",
         QStringLiteral("%1 %2")
             .arg(facts["activeProfile"]["index"].toInt())
             .arg(facts["activeProfile"]["name"].toString())},
        {"key matrix", facts["keyMatrix"]},
        {"key mode", settings["keyMode"]},
        {"effect", settings["effect"]},
        {"brightness", settings["brightness"]},
        {"speed", settings["speed"]},
        {"colour", settings["colour"]},
        {"user lighting", settings["userLighting"]},
    };
    // leftJustified pads the label and colon to 16 columns without cutting them, so the values
    // line up in one column.
    for (const auto& [label, value] : lines)
        context.out << (QLatin1String(label) + u':').leftJustified(16) << Shown(value) << '\n';
}

// One adjustable setting: its name, how the value is read, and the model's edit.
struct Setting
{
    // The word typed after `set`, matched exactly by FindSetting.
    const char* name;
    // The allowed values as the usage error shows them.
    const char* values;
    // Gives nothing for text that is not a valid value; the TextSource lets names in the user's
    // language be accepted.
    std::function<std::optional<int>(const QString&, const TextSource&)> parse;
    // The model's edit, called only after UsableKeyboard has found the keyboard.
    std::function<void(TClassDevice5316&, int)> apply;
    std::function<QStringList()> words; // what a shell may offer as the value
};

// Built once on first use; its order is the order SettingNames returns and the shell offers.
// "mode" is read as 1..kKeyModes and applied one lower, so "3" selects mode index 2.
const std::array<Setting, 5>& Settings()
{
    static const std::array<Setting, 5> settings = {{
        {"effect", "an effect name or 0..15", ParseEffect,
         [](TClassDevice5316& keyboard, int value) { keyboard.ChooseEffect(value); }, EffectNames},
        {"brightness", "0..5", [](const QString& text, const TextSource&) { return NumberIn(text, 0, kMaxBrightness); },
         [](TClassDevice5316& keyboard, int value) { keyboard.SetBrightness(value); },
         [] { return NumberWords(0, kMaxBrightness); }},
        {"speed", "0..5", [](const QString& text, const TextSource&) { return NumberIn(text, 0, kMaxEffectSpeed); },
         [](TClassDevice5316& keyboard, int value) { keyboard.SetEffectSpeed(value); },
         [] { return NumberWords(0, kMaxEffectSpeed); }},
        {"colour", "a colour name or 0..8", ParseBasicColour,
         [](TClassDevice5316& keyboard, int value) { keyboard.SetBasicColour(value); }, BasicColourNames},
        {"mode", "1..4", [](const QString& text, const TextSource&) { return NumberIn(text, 1, kKeyModes); },
         [](TClassDevice5316& keyboard, int value) { keyboard.SelectMode(value - 1); },
         [] { return NumberWords(1, kKeyModes); }},
    }};
    return settings;
}

// Case-sensitive comparison; an unknown name gives nullptr.
const Setting* FindSetting(const QString& name)
{
    for (const Setting& setting : Settings()) {
        if (name == QLatin1String(setting.name))
            return &setting;
    }
    return nullptr;
}

} // namespace

QStringList SettingNames()
{
    QStringList names;
    for (const Setting& setting : Settings())
        names << QLatin1String(setting.name);
    return names;
}

// An unknown or empty name gives no words, so completion offers nothing for the value.
QStringList SettingWords(const QString& name)
{
    const Setting* setting = FindSetting(name);
    return setting ? setting->words() : QStringList();
}

// Does not need a ready keyboard: it lists every HID device the model recognises, whether or not
// the model opened it. "supported" is true when the raw version lies between the model's minimum
// and maximum, bounds included.
int ListKeyboards(Context& context, const QStringList& /*operands*/)
{
    const auto host = ConnectHost(context);
    const TClassDevice5316& keyboard = host->Keyboard();
    QJsonArray found;
    for (const platform::HidDevice* hid : host->Hid().Devices()) {
        if (!keyboard.MatchHidDevice(*hid))
            continue;
        const int version = hid->VersionNumber();
        found.append(QJsonObject{
            {"path", hid->PnpIdentity()},
            {"version", FormatBcdVersion(hid->VersionNumber())},
            {"product", hid->ProductName()},
            {"supported", keyboard.MinFirmwareVersion() <= version && version <= keyboard.MaxFirmwareVersion()},
        });
    }
    if (context.json) {
        PrintJson(context, found);
        return kSuccess;
    }
    // Tab-separated fields, one device per line.
    for (const QJsonValue entry : found) {
        context.out << entry["path"].toString() << '\t' << entry["version"].toString() << '\t'
                    << entry["product"].toString() << '\t'
                    << (entry["supported"].toBool() ? "supported" : "not supported") << '\n';
    }
    return kSuccess;
}

// JSON uses the English texts so that the names stay the same in every language; the text output
// uses the host's language.
int ShowInfo(Context& context, const QStringList& /*operands*/)
{
    const auto host = ConnectHost(context);
    if (!host->KeyboardReady())
        return Fail(context, QStringLiteral("no %1 keyboard found").arg(host->Keyboard().GetDisplayName()));
    if (context.json) {
        PrintJson(context, KeyboardFacts(host->Keyboard(), EnglishTexts()));
        return kSuccess;
    }
    PrintInfo(context, KeyboardFacts(host->Keyboard(), [&](int n) { return host->TextById(n); }));
    return kSuccess;
}

// Reads all kProfiles records from the model, so it works without a connected keyboard; an
// out-of-range key mode is treated as mode 0.
int ShowProfiles(Context& context, const QStringList& /*operands*/)
{
    const auto host = ConnectHost(context);
    const TClassDevice5316& keyboard = host->Keyboard();
    QJsonArray profiles;
    for (int n = 0; n < kProfiles; ++n) {
        const ProfileRecord& record = keyboard.Profiles().Profile(n);
        const int mode = record.KeyMode() < kKeyModes ? record.KeyMode() : 0;
        const int effect = record.Settings().Effect(mode);
        profiles.append(QJsonObject{
            {"index", n + 1},
            {"name", record.Name()},
            {"active", n == keyboard.ActiveProfile()},
            {"program", record.ProgramPath()},
            {"keyMode", mode + 1},
            {"effect", NamedValue(effect, EffectName(effect, EnglishTexts()))},
        });
    }
    if (context.json) {
        PrintJson(context, profiles);
        return kSuccess;
    }
    // The active profile is marked with "* ". The effect name is looked up again in the host's
    // language, since the JSON holds English names.
    for (const QJsonValue profile : profiles) {
        const int effect = profile["effect"]["index"].toInt();
        context.out << (profile["active"].toBool() ? "* " : "  ") << profile["index"].toInt() << ' '
                    << profile["name"].toString().leftJustified(ProfileRecord::kMaxNameLength) << " MODE"
                    << profile["keyMode"].toInt() << ' ' << EffectName(effect, [&](int n) { return host->TextById(n); })
                    << (profile["program"].toString().isEmpty() ? QString() : u' ' + profile["program"].toString())
                    << '\n';
    }
    return kSuccess;
}

// The operand is checked before anything is opened, so a bad number never touches the keyboard;
// ProfileIndex turns 1..kProfiles into a 0-based index.
int SelectProfile(Context& context, const QStringList& operands)
{
    const std::optional<int> profile = ProfileIndex(operands[0]);
    if (!profile)
        return WrongUsage(context, QStringLiteral("profile numbers are 1 to %1").arg(kProfiles));
    const auto host = ConnectHost(context);
    TClassDevice5316* keyboard = UsableKeyboard(context, *host);
    if (!keyboard)
        return kFailure;
    // A switch from a terminal is meant to last: the profile becomes the
    // active one, as "Apply" makes it in the window.
    keyboard->SelectProfile(*profile);
    keyboard->CommitProfile(true);
    return FinishWrite(context, *host);
}

int CommitProfile(Context& context, const QStringList& /*operands*/)
{
    const auto host = ConnectHost(context);
    TClassDevice5316* keyboard = UsableKeyboard(context, *host);
    if (!keyboard)
        return kFailure;
    keyboard->CommitProfile(true);
    return FinishWrite(context, *host);
}

// Resetting a profile that is not active only rewrites and saves that profile's file, so it
// succeeds without a keyboard; only the active profile goes through the keyboard's
// RestoreDefaults.
int ResetProfile(Context& context, const QStringList& operands)
{
    const std::optional<int> profile = ProfileIndex(operands[0]);
    if (!profile)
        return WrongUsage(context, QStringLiteral("profile numbers are 1 to %1").arg(kProfiles));
    const auto host = ConnectHost(context);
    TClassDevice5316& model = host->Keyboard();
    if (*profile != model.ActiveProfile()) {
        // Only the active profile lives in the keyboard: resetting another
        // must not reset the keyboard under the active one.
        *model.GetProfileRecord(*profile, nullptr) = ProfileRecord::Default(*profile);
        model.SaveProfiles(*profile);
        return kSuccess;
    }
    TClassDevice5316* keyboard = UsableKeyboard(context, *host);
    if (!keyboard)
        return kFailure;
    keyboard->RestoreDefaults();
    return FinishWrite(context, *host);
}

// The path is made absolute because the model compares absolute paths when it refuses its own
// profile files. The record is checked and transferred, its macros are adopted, and then it is
// only saved unless it is the active profile.
int ImportProfile(Context& context, const QStringList& operands)
{
    const std::optional<int> profile = ProfileIndex(operands[0]);
    if (!profile)
        return WrongUsage(context, QStringLiteral("profile numbers are 1 to %1").arg(kProfiles));
    const QString source = AbsolutePath(operands[1]);
    const auto host = ConnectHost(context);
    TClassDevice5316& model = host->Keyboard();
    if (!model.IsForeignProfilePath(source))
        return Fail(context, QStringLiteral("%1 is one of the program's own profile files").arg(operands[1]));
    if (!model.TransferProfileFile(true, *profile, source))
        return Fail(context,
                    QStringLiteral("%1 is not a whole %2 file (wrong size or checksum)")
                        .arg(operands[1], model.ProfileFileTitle()));
    AdoptImportedMacros(model, host->Macros(), *profile);
    if (*profile != model.ActiveProfile()) {
        model.SaveProfiles(*profile);
        return kSuccess;
    }
    // Saved anyway, but reported as a failure, because the active profile did not reach the
    // keyboard.
    if (!host->KeyboardReady()) {
        model.SaveProfiles(*profile);
        return Fail(context,
                    QStringLiteral("profile %1 is imported, but no %2 keyboard answered; it goes to the "
                                   "keyboard at its next connection")
                        .arg(*profile + 1)
                        .arg(model.GetDisplayName()));
    }
    // The active profile is the keyboard's own: it goes there at once. The
    // selection sends it live first, as the window does after an import, so
    // that the keyboard's settings report does not bring the old ones back.
    model.SelectProfile(model.ActiveProfile());
    model.CommitProfile(true);
    return FinishWrite(context, *host);
}

// The name and value are both checked before connecting. Texts are loaded from the config folder
// so that effect and colour names in the user's language parse. Without --commit the change is
// live only; with it the profile is also written, and FinishWrite decides the status.
int ChangeSetting(Context& context, const QStringList& operands)
{
    const Setting* setting = FindSetting(operands[0]);
    if (!setting)
        return WrongUsage(context,
                          QStringLiteral("no setting '%1' (effect, brightness, speed, colour, mode)").arg(operands[0]));
    const Languages languages = LoadLanguages(context.configFolder);
    const std::optional<int> value = setting->parse(operands[1], [&](int n) { return languages.TextById(n); });
    if (!value)
        return WrongUsage(
            context, QStringLiteral("%1 takes %2").arg(QLatin1String(setting->name), QLatin1String(setting->values)));
    const auto host = ConnectHost(context);
    TClassDevice5316* keyboard = UsableKeyboard(context, *host);
    if (!keyboard)
        return kFailure;
    setting->apply(*keyboard, *value);
    if (!context.commit) {
        // Only a keyboard that is still present and refused the live change gets this message; a
        // keyboard that went away is reported by Finish.
        if (host->KeyboardReady() && !keyboard->LiveChangeTaken())
            return Fail(context, QStringLiteral("the keyboard did not take the change"));
        return Finish(context, *host);
    }
    keyboard->CommitProfile(true);
    return FinishWrite(context, *host);
}

} // namespace j460::cli
