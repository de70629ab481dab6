// The keyboard's pages: building them, their texts, the performance page and
// the keyboard picture's colours.
#include "mainwindow/KeyboardPages.h"

#include "i18n/DesktopTexts.h"

#include "device/ClassDevice.h"
#include "device/KeyboardPageModel.h"
#include "mainwindow/KeyboardPagesHost.h"
#include "mainwindow/PopupMenus.h"
#include "model/KeyCaption.h"
#include "model/KeyList.h"
#include "model/KeyMatrix.h"
#include "model/ProfileRecord.h"
#include "model/SettingsTables.h"
#include "skin/ControlPlacement.h"
#include "skin/Skin.h"

#include <QLineEdit>
#include <QMenu>

namespace j460 {
namespace {

// The pages' skin files by page, and the keyboard picture's.
constexpr std::array<const char*, 3> kPageFiles = {"J460/skin_performance.ini", "J460/skin_backlight.ini",
                                                   "J460/skin_assignment.ini"};
// Loaded by Build only when the backlight page has a "Keyboard Pos" control to place it at.
constexpr char kKeyboardPictureFile[] = "J460/skin_keyboard.ini";

// The strength each key's colour overlay on the keyboard picture is made with.
constexpr int kOverlayStrength = 100;
// Text ids for the repeat captions, and the most characters the repeat test field takes.
constexpr int kTextRepeatDelay = 95;
constexpr int kTextRepeatSpeed = 100;
constexpr int kRepeatTestChars = 256;
constexpr int kFieldFrame = 1;   // the frame the skins draw around a field
constexpr int kFieldPadding = 6; // between a field's frame and its text

// A skin control's name and the id of its text, resolved through the host's TextById.
struct Caption
{
    const char* control;
    int text;
};

// The repeat delay's track starts at the short delay: its left end is the fast one.
constexpr Caption kPerformanceCaptions[] = {
    {"Key Mode Caption", 94},
    {"Key Std Mode Caption", 96},
    {"Key Game Mode Caption", 97},
    {"Slow Caption", 99},
    {"Fast Caption", 98},
    {"Repeat Speed Slow Caption", 98},
    {"Repeat Speed Fast Caption", 99},
    {"Test Repeat Caption", 85},
    {"Key Std Mode", 96},
    {"Key Game Mode", 97},
};

constexpr Caption kBacklightCaptions[] = {
    {"Backlight Effect Caption", 110}, {"Basic Color Caption", 109},
    {"Brightness Caption", 111},       {"Brightness Dark Caption", 112},
    {"Brightness Light Caption", 113}, {"Speed Caption", 114},
    {"Speed Slow Caption", 98},        {"Speed Fast Caption", 99},
    {"Color Preview Caption", 115},    {"LightEffect", 110},
    {"LightEffect UserMode", 133},
};

constexpr Caption kAssignmentCaptions[] = {
    {"Macro Button Caption", 116},
    {"G Mode Function Caption", 119},
    {"G Mode On Caption", 117},
    {"G Mode Off Caption", 118},
    {"G Mode On", 117},
    {"G Mode Off", 118},
    {"G Mode Option Dis Alt_Tab", 120},
    {"G Mode Option Dis Alt_F4", 121},
    {"G Mode Option Dis Shift_Tab", 122},
    {"G Mode Option Dis win", 123},
    {"G Mode Option Swap WASD", 176},
};

// Built once; the assignment page makes these independent check buttons (group -1), and they are
// also marked unsupported.
const QStringList& GModeOptions()
{
    static const QStringList options = {
        QStringLiteral("G Mode Option Dis Alt_Tab"), QStringLiteral("G Mode Option Dis Alt_F4"),
        QStringLiteral("G Mode Option Dis Shift_Tab"), QStringLiteral("G Mode Option Dis win"),
        QStringLiteral("G Mode Option Swap WASD")};
    return options;
}

// The controls of a page that the keyboard has no setting for: drawn
// disabled, with a hint saying so.
const QStringList& UnsupportedControls(int page)
{
    // Indexed by page, so page must be 0, 1 or 2; ApplyTexts passes only those three.
    static const std::array<QStringList, 3> controls = {
        QStringList{QStringLiteral("Key Std Mode"), QStringLiteral("Key Game Mode")},
        QStringList{QStringLiteral("LightEffect UserMode")},
        QStringList{QStringLiteral("G Mode On"), QStringLiteral("G Mode Off")} + GModeOptions(),
    };
    return controls[static_cast<std::size_t>(page)];
}

// The captions under a track bar's far end: their rectangles end with the
// track, and the text keeps to the right so that it ends there in every language.
constexpr const char* kTrackEndCaptions[] = {"Fast Caption", "Repeat Speed Fast Caption", "Brightness Light Caption",
                                             "Speed Fast Caption"};

// Re-labels each caption with its own text, looks and flags, changing only the alignment argument
// to 1; a caption the skin lacks is skipped.
void AlignTrackEndCaptions(TSkin& skin)
{
    for (const char* name : kTrackEndCaptions) {
        if (const TSkinButton* label = skin.FindButton(QLatin1String(name)))
            skin.SetLabel(label, label->caption, 1, label->looks, !label->enabled, label->multiLine, label->autoFit);
    }
}

void SetCaptions(TSkin* skin, std::span<const Caption> captions, const std::function<QString(int)>& text)
{
    // A page that was not built has no skin and gets no captions.
    if (!skin)
        return;
    for (const Caption& caption : captions)
        skin->SetCaption(QLatin1String(caption.control), text(caption.text));
}

} // namespace

KeyboardPages::KeyboardPages(TClassDevice& device, KeyboardPageModel& model, KeyboardPagesHost& host)
    : device_(device), model_(model), host_(host)
{
}

KeyboardPages::~KeyboardPages() = default;

QString KeyboardPages::ControlName(std::string_view name)
{
    // The explicit length is needed because a string_view need not end in a null character.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

const TSkinButton* KeyboardPages::KeyControl(std::string_view name)
{
    // The transparent hash lets the string_view be looked up without building a std::string; a
    // miss stores the search result, null included, so a key the picture lacks is searched only
    // once per picture.
    auto found = keyControls_.find(name);
    if (found == keyControls_.end())
        found = keyControls_.emplace(name, Picture()->FindButton(ControlName(name))).first;
    return found->second;
}

// A key's legend is the name of what it types in the factory settings (a
// macro key, which types nothing, by its name), then what it does now.
QString KeyboardPages::KeyAccessibleName(const TSkinButton& control) const
{
    // Controls that are not in the key list, such as lamps or extensions, get no name.
    const int key = KeyListIndex(control.name.toStdString());
    if (key < 0)
        return {};
    // Built once on first use from profile 0's defaults, then shared by every call.
    static const KeyRemapTable factory = ProfileRecord::Default(0).Remap();
    const int remapIndex = model_.Keys().RemapIndex(key);
    const TextLookup text = [this](int n) { return Text(n); };
    QString legend = remapIndex >= 0 ? UsageCaption(factory.Entry(0, remapIndex), text) : QString();
    // Fallback from the control name: "KEY_LEFT_SHIFT" has its first '_' at 3, mid(4) gives
    // "LEFT_SHIFT", and the replace gives "LEFT SHIFT"; a name without '_' gives indexOf -1, so
    // mid(0) keeps it whole.
    if (legend.isEmpty())
        legend = control.name.mid(control.name.indexOf(u'_') + 1).replace(u'_', u' ');
    // What the key does, in the words of its hover hint; nothing for a key the user left alone.
    const QString does = AssignmentKeyCaption(device_, model_, key, text).text.isEmpty() ? QString() : KeyHint(key);
    // A remapped key reads like "legend, hint"; an unchanged key is just its legend.
    return does.isEmpty() ? legend : legend + QStringLiteral(", ") + does;
}

const ProfileRecord& KeyboardPages::Profile() const
{
    return model_.ShownProfile();
}

QString KeyboardPages::Text(int n) const
{
    return host_.TextById(n);
}

QString KeyboardPages::EffectName(int effect) const
{
    // An effect number outside 0..kEffectCount-1 gives an empty name.
    return effect >= 0 && effect < kEffectCount ? Text(kEffectNameTexts[static_cast<std::size_t>(effect)]) : QString();
}

bool KeyboardPages::PageShown(int index) const
{
    // True only when the page's skin exists, the device shows that page and this device is the
    // host's current one.
    return Skin(index) && device_.ShownPage() == index && host_.CurrentDevice() == &device_;
}

TSkin* KeyboardPages::Skin(int index) const
{
    // Index 3 is the keyboard picture and gives null here; Picture() reads that slot directly.
    return index >= 0 && index < kKeyboardPicture ? skins_[static_cast<std::size_t>(index)].get() : nullptr;
}

void KeyboardPages::MouseLeave()
{
    for (const std::unique_ptr<TSkin>& skin : skins_) {
        if (skin)
            skin->MouseLeave();
    }
}

void KeyboardPages::SetFont(const QString& face, Charset charset)
{
    for (const std::unique_ptr<TSkin>& skin : skins_) {
        if (skin)
            skin->SetFont(face, charset, true);
    }
}

// ------------------------------------------------------------------ building

bool KeyboardPages::CreateHelpers()
{
    // The && chain stops at the first helper that fails, and Build then returns 0; the colour
    // panel callbacks capture this object.
    return host_.Controls().CreateUnicodeEdit(repeatTestEdit_, false, host_.MainWindow(), {}, {}, kRepeatTestChars)
        && host_.Controls().CreatePopupMenu(effectMenu_, host_.MainWindow())
        && host_.Controls().CreateColorPanelSet(
            colourPanelSet_, [this](QObject*) { OnPanelColour(); }, host_.MainWindow(),
            [this](QLineEdit* edit) { OnColourEdit(edit); });
}

bool KeyboardPages::LoadPage(const QString& iniName, QPoint at, int index)
{
    SkinSource source;
    source.skinFolder = host_.SkinFolder();
    source.iniName = iniName;
    source.owner = host_.MainWindow();
    source.keys = &host_.HeldKeys();
    source.imagePos = at;
    // Clicks on the keyboard picture are routed even without a control; on a page, a click that
    // hit no control is ignored.
    source.onClick = [this, index](TSkin&, const TSkinButton* control) {
        if (index == kKeyboardPicture)
            OnKeyboardPictureClick(control);
        else if (control && index == kPerformance)
            OnPerformanceControl(*control);
        else if (control && index == kBacklight)
            OnBacklightControl(*control);
        else if (control)
            OnAssignmentControl(*control);
    };
    std::unique_ptr<TSkin>& skin = skins_[static_cast<std::size_t>(index)];
    skin = LoadSkin(source);
    // A loaded skin starts hidden; Shown brings the keyboard picture up.
    if (skin && skin->Image())
        skin->Image()->hide();
    // Success means a skin was loaded, whether or not it has an image.
    return skin != nullptr;
}

// A rebuild frees the skins built before and keeps the helpers.
int KeyboardPages::Build(QPoint origin)
{
    // The cached controls point into the picture about to be freed, so the cache is emptied with
    // the skins.
    keyControls_.clear();
    for (std::unique_ptr<TSkin>& skin : skins_)
        skin.reset();
    if (!CreateHelpers())
        return 0;
    int built = 0;
    // Each loaded page sets its bit, so all three give 7; a failed page returns 0 at once, leaving
    // the pages loaded before it in skins_.
    for (int page = 0; page < static_cast<int>(kPageFiles.size()); ++page) {
        if (!LoadPage(QLatin1String(kPageFiles[page]), origin, page))
            return 0;
        built |= 1 << page;
    }
    SetUpPerformancePage();
    SetUpBacklightPage();
    SetUpAssignmentPage();
    // Both skins exist here, since every page loaded or Build already returned.
    for (int page : {kPerformance, kBacklight})
        AlignTrackEndCaptions(*Skin(page));
    // The picture's place is origin plus the control's top-left: origin (10,20) with the rect at
    // left 30, top 40 gives (40,60). Its load result is not checked: a failed load leaves
    // Picture() null, SetUpKeyboardPicture returns, and the mask has no bit for it.
    if (const TSkinButton* place = Skin(kBacklight)->FindButton(QStringLiteral("Keyboard Pos"))) {
        const QPoint at = origin + QPoint(place->main.rect.left, place->main.rect.top);
        LoadPage(QLatin1String(kKeyboardPictureFile), at, kKeyboardPicture);
        SetUpKeyboardPicture();
    }
    // Runs last because it captions the controls set up above and then refreshes their values.
    ApplyTexts();
    return built;
}

QStringList KeyboardPages::SkinFiles()
{
    QStringList files;
    for (const char* page : kPageFiles)
        files << QLatin1String(page);
    // The keyboard picture comes after the pages, as in Build.
    return files << QLatin1String(kKeyboardPictureFile);
}

void KeyboardPages::SetUpPerformancePage()
{
    TSkin& skin = *Skin(kPerformance);
    skin.MakeCheckButton({QStringLiteral("Key Std Mode"), QStringLiteral("Key Game Mode")}, 1, false);
    // Both tracks run from 0 to their maximum and start at 0 until Refresh sets the profile's
    // values.
    skin.SetTrackBar(QStringLiteral("Repeat Delay"), 0, kMaxRepeatDelay, 0, false, true, false);
    skin.SetTrackBar(QStringLiteral("Repeat Speed"), 0, kMaxRepeatSpeed, 0, false, true, false);
}

void KeyboardPages::SetUpBacklightPage()
{
    TSkin& skin = *Skin(kBacklight);
    const QStringList effectOptions = {QStringLiteral("LightEffect"), QStringLiteral("LightEffect UserMode")};
    skin.MakeCheckButton(effectOptions, 1, false);
    // The effect options are made check buttons but start disabled.
    skin.SetEnabled(effectOptions, false);
    // Nine colour boxes, "Basic Color1" to "Basic Color9", plus the preview box.
    for (int box = 1; box <= 9; ++box)
        skin.MakeColorBox(QStringLiteral("Basic Color%1").arg(box), false);
    skin.MakeColorBox(QStringLiteral("Color Preview"), false);
    skin.SetTrackBar(QStringLiteral("Brightness"), 0, kMaxBrightness, 0, false, true, false);
    skin.SetTrackBar(QStringLiteral("Speed"), 0, kMaxEffectSpeed, 0, false, true, false);
    skin.SetEnabled({QStringLiteral("Color Select Panel"), QStringLiteral("Color Select Panel1"),
                     QStringLiteral("Color Preview Edit R"), QStringLiteral("Color Preview Edit G"),
                     QStringLiteral("Color Preview Edit B")},
                    false);
}

void KeyboardPages::SetUpAssignmentPage()
{
    TSkin& skin = *Skin(kAssignment);
    // Macro keys count from 1: each button is linked with its extension rectangle and labelled
    // "G1", "G2" and so on.
    for (int key = 1; key <= kMacroKeys; ++key) {
        skin.LinkButtons(QStringLiteral("Macro Button%1").arg(key), QStringLiteral("MacroExtRect%1").arg(key), false,
                         true);
        skin.SetCaption(QStringLiteral("MacroLabel%1").arg(key), QStringLiteral("G%1").arg(key));
    }
    skin.MakeCheckButton({QStringLiteral("G Mode On"), QStringLiteral("G Mode Off")}, 2, false);
    skin.MakeCheckButton(GModeOptions(), -1, false);
    // Of the independent options, only "Dis win" starts ticked.
    skin.SetChecked(QStringLiteral("G Mode Option Dis win"), true);
}

void KeyboardPages::SetUpKeyboardPicture()
{
    if (!Picture())
        return;
    Picture()->SetSelectionMode(true);
    // One stop of the focus chain, its keys walked with the arrows.
    Picture()->SetFocusGroup(true);
    Picture()->SetAccessibleNamer([this](const TSkinButton& control) { return KeyAccessibleName(control); });
    for (int key = 0; key < kKeyListSize; ++key) {
        // Every key but the space key gets a colour overlay here.
        if (key != kSpaceKeyIndex)
            Picture()->MakeColorOverlay(ControlName(kKeyList[static_cast<std::size_t>(key)]), kOverlayStrength);
    }
    Picture()->LinkButtons(QStringLiteral("KEY_ENTER"), ControlName(kEnterExtensionName), false, true);
    // Absent keys and indicator lamps also get overlays, so colour calls find them, but they stay
    // hidden.
    const auto hideOverlay = [this](std::string_view name) {
        Picture()->MakeColorOverlay(ControlName(name), kOverlayStrength);
        Picture()->SetVisible(ControlName(name), false);
    };
    std::ranges::for_each(kAbsentKeyNames, hideOverlay);
    std::ranges::for_each(kIndicatorNames, hideOverlay);
}

// ------------------------------------------------------------------ showing

void KeyboardPages::SetAllKeys(bool enabled)
{
    if (!Picture())
        return;
    for (std::string_view key : kKeyList)
        Picture()->SetEnabled(ControlName(key), enabled);
}

// A page that does not exist is not shown: the keys stay as the shown page has them.
void KeyboardPages::Prepare(int index)
{
    if (!Picture() || !Skin(index))
        return;
    // Selection mode goes off and highlights are cleared first so nothing carries over from the
    // last page; keys are then disabled, the backlight page alone turns selection mode back on,
    // and only the assignment page enables keys and selection.
    Picture()->SetSelectionMode(false);
    ClearKeyHighlights();
    SetAllKeys(false);
    Picture()->SetSelectionEnabled(false);
    if (index == kBacklight)
        Picture()->SetSelectionMode(true);
    // One stop of the focus chain, its keys walked with the arrows.
    Picture()->SetFocusGroup(true);
    Picture()->SetAccessibleNamer([this](const TSkinButton& control) { return KeyAccessibleName(control); });
    if (index == kAssignment) {
        SetAllKeys(true);
        Picture()->SetSelectionEnabled(true);
    }
}

void KeyboardPages::Shown(int index)
{
    // Each page refreshes what it shows; any other index returns before the picture is touched.
    if (index == kPerformance)
        PlaceRepeatTestField();
    else if (index == kBacklight)
        RefreshBacklightPage();
    else if (index == kAssignment)
        RefreshAssignmentCaptions(-1);
    else
        return;
    if (Picture()) {
        if (Picture()->Image())
            Picture()->Image()->show();
        // Brought to the front so the picture lies over the page just shown.
        Picture()->BringToFront();
    }
}

void KeyboardPages::ApplyTexts()
{
    // Needs a successful Build: effectMenu_ is used below without a check and exists only after
    // CreateHelpers.
    const auto text = [this](int n) { return Text(n); };
    SetCaptions(Skin(kPerformance), kPerformanceCaptions, text);
    SetCaptions(Skin(kBacklight), kBacklightCaptions, text);
    SetCaptions(Skin(kAssignment), kAssignmentCaptions, text);
    for (int page : {kPerformance, kBacklight, kAssignment}) {
        if (TSkin* skin = Skin(page))
            skin->SetDisabledWithHint(UnsupportedControls(page), host_.DesktopTextOf(DesktopText::NotSupported));
    }
    if (TSkin* backlight = Skin(kBacklight)) {
        for (const char* colour : {"R", "G", "B"})
            backlight->SetCaption(QStringLiteral("Color Preview %1 Caption").arg(QLatin1String(colour)),
                                  QStringLiteral("%1:").arg(QLatin1String(colour)));
    }
    // The menu is emptied and refilled so a language change leaves no old item; each item is
    // tagged with its effect number.
    effectMenu_->clear();
    for (int effect = 0; effect < kEffectCount; ++effect)
        AddMenuItem(effectMenu_, Text(kEffectNameTexts[static_cast<std::size_t>(effect)]), effect);
    assignmentMenus_.ApplyTexts(text);
    assignmentMenus_.ApplyDevice(device_, text);
    // Refresh runs last because the value captions join texts set here with numbers.
    Refresh();
}

void KeyboardPages::Refresh()
{
    RefreshRepeat();
    // Brightness is set here; the other backlight values come from RefreshBacklightPage.
    if (TSkin* backlight = Skin(kBacklight))
        backlight->SetTrackPos(QStringLiteral("Brightness"), Profile().Settings().Brightness());
    RefreshBacklightPage();
    RefreshAssignmentCaptions(-1);
    // A refresh always leaves the key colour preview off.
    model_.ShowKeyColourPreview(false);
}

void KeyboardPages::ShowKeyColours(std::span<const KeyOverlay> overlays)
{
    if (!Picture())
        return;
    // Each key's control comes from the per-picture cache rather than a search of the skin.
    for (const KeyOverlay& overlay : overlays)
        Picture()->SetColor(KeyControl(overlay.name), overlay.colour, overlay.strength, false);
    // A key keeps its picture while its colour stays: only the keys that changed are redrawn and shown.
    Picture()->RefreshDrawnAreas();
}

// ------------------------------------------------------------------ performance page

void KeyboardPages::RefreshRepeat()
{
    TSkin* skin = Skin(kPerformance);
    if (!skin)
        return;
    const ProfileRecord& profile = Profile();
    // A value of 0.25 gives the text, then "...0.25 ", then the unit; %.2f always prints two
    // decimals.
    const auto caption = [this](int text, double value, DesktopText unit) {
        return Text(text) + QString::asprintf("...%.2f ", value) + host_.DesktopTextOf(unit);
    };
    skin->SetCaption(QStringLiteral("Repeat Delay Caption"),
                     caption(kTextRepeatDelay, RepeatDelaySeconds(profile.RepeatDelay()), DesktopText::SecondsUnit));
    skin->SetCaption(
        QStringLiteral("Repeat Speed Caption"),
        caption(kTextRepeatSpeed, RepeatKeysPerSecond(profile.RepeatSpeed()), DesktopText::KeysPerSecondUnit));
    skin->SetTrackPos(QStringLiteral("Repeat Delay"), profile.RepeatDelay());
    skin->SetTrackPos(QStringLiteral("Repeat Speed"), profile.RepeatSpeed());
}

void KeyboardPages::OnPerformanceControl(const TSkinButton& control)
{
    if (control.name == u"Repeat Delay")
        model_.SetRepeatDelay(control.trackPos);
    else if (control.name == u"Repeat Speed")
        model_.SetRepeatSpeed(control.trackPos);
    else
        return;
    RefreshRepeat();
}

// The edit fills the skin's field inside its frame, on the field's own colour,
// with its text kept off the edges.
void KeyboardPages::PlaceRepeatTestField()
{
    // The test field is emptied each time the page is shown.
    repeatTestEdit_->clear();
    TSkin* page = Skin(kPerformance);
    const QString name = QStringLiteral("Repeat Delay Test");
    const ControlPlacer placer(host_.MainFontFace());
    // When the skin has no such field to place at, the edit keeps its old geometry.
    if (!placer.PlaceControlAtPixelColor(page, name, repeatTestEdit_, kFieldFrame, kFieldFrame, false))
        return;
    const QPoint at = page->Image() ? page->Image()->pos() : QPoint();
    const QRect field = page->FindButton(name)->main.rect.ToQRect().translated(at);
    // The rectangle is moved by the page image's position and shrunk by the frame: a field at
    // (100,50) sized 200x20 with the image at (0,0) gives (101,51) sized 198x18.
    repeatTestEdit_->setGeometry(field.adjusted(kFieldFrame, kFieldFrame, -kFieldFrame, -kFieldFrame));
    // Six pixels on the left and right keep the text off the frame; top and bottom get none.
    repeatTestEdit_->setTextMargins(kFieldPadding, 0, kFieldPadding, 0);
}

} // namespace j460
