#include "model/KeyCaption.h"

#include "device/ClassDevice.h"
#include "device/KeyboardPageModel.h"
#include "macro/AssignmentDescription.h"
#include "model/KeyMatrix.h"
#include "model/ProfileRecord.h"

#include <QFileInfo>

#include <algorithm>

namespace j460 {
namespace {

constexpr int kTextButtonOff = 77;
constexpr int kTextPresetKey = 292;
constexpr int kTextCustomKeys = 293;
constexpr int kTextComboKey = 19;
constexpr int kActionLaunch = 76;
constexpr int kActionText = 101;
constexpr std::uint8_t kKindDeviceFunction = 9;

// The text a macro key's action is named by; empty when the key is off
// (shown as "Preset key" by this keyboard), which is no assignment of the user's.
QString MacroKeyActionText(const TClassDevice& device, int macroKey, const TextLookup& textById)
{
    const std::optional<AssignmentRecord> record = device.GetKeyAssignment(macroKey, -1);
    if (!record)
        return {};
    const ActionBlock block = record->Block();
    int index = 0;
    // Combinations, fire actions and macros say what they do; a macro without
    // a name is no assignment of the user's.
    const QString described = DescribeAssignment(*record, textById);
    if (!described.isEmpty() || block.Kind() == ActionBlock::kMacroKind)
        return described;
    if (block.ActionCode() == kActionLaunch) {
        const QString path = device.GetKeyLaunchPath(macroKey, index, -1);
        return path.isEmpty() ? textById(kActionLaunch) : QFileInfo(path).fileName();
    }
    if (block.ActionCode() == kActionText) {
        const QString text = device.GetKeyText(macroKey, index, -1);
        return text.isEmpty() ? textById(kActionText) : text;
    }
    const bool presetKey = block.Kind() == kKindDeviceFunction && block.ActionCode() == 0 && block.RepeatByte() == 0
        && block.EventCountByte() == 0;
    const bool carriesAction = block.RepeatByte() != 0 || block.EventCountByte() != 0;
    if (presetKey || !carriesAction || block.ActionCode() == kTextButtonOff || block.ActionCode() == kTextPresetKey)
        return {};
    return textById(block.ActionCode());
}

// The key's usage name when it is remapped in the current mode; empty when it keeps its own function.
QString RemappedUsage(const TClassDevice& device, const KeyboardPageModel& model, int remapIndex,
                      const TextLookup& textById)
{
    const int mode = device.CurrentMode();
    if (mode < 0 || mode >= kKeyModes)
        return {};
    const std::uint16_t code = model.ShownProfile().Remap().Entry(mode, remapIndex);
    return UsageCaption(code, textById);
}

// A key or button struck again and again: the pause after the press and after
// the release is the block's speed in milliseconds.
QString FireHint(const QString& struck, const ActionBlock& block, const KeyWording& wording)
{
    constexpr int kSpeedWord = 1;
    const int speed = block.EventCount() > kSpeedWord ? std::max(block.Event(kSpeedWord).Value() & 0xFF, 1) : 1;
    const QString perSecond = QString::number(1000.0 / (2.0 * speed), 'g', 3);
    const int times = block.RepeatByte();
    if (times == 0)
        return wording.desktop(DesktopText::FireHint).arg(struck, perSecond);
    return wording.desktop(DesktopText::FireTimesHint).arg(struck, perSecond).arg(times);
}

QString Elided(const QString& text)
{
    constexpr qsizetype kLongestShown = 40;
    return text.size() <= kLongestShown ? text : text.left(kLongestShown) + QChar(0x2026);
}

// What a macro key's action does; empty when it holds none of the user's.
QString MacroKeyHint(const TClassDevice& device, int macroKey, const KeyWording& wording)
{
    const QString action = MacroKeyActionText(device, macroKey, wording.text);
    if (action.isEmpty())
        return {};
    const ActionBlock block = device.GetKeyAssignment(macroKey, -1)->Block();
    int index = 0;
    switch (block.Kind()) {
    case kMouseFireKind:
    case kKeyFireKind: return FireHint(action, block, wording);
    case kCombinationKind: return wording.text(kTextComboKey) + QStringLiteral(": ") + action;
    case ActionBlock::kMacroKind: return wording.desktop(DesktopText::MacroHint).arg(action);
    default: break;
    }
    const QString path = block.ActionCode() == kActionLaunch ? device.GetKeyLaunchPath(macroKey, index, -1) : QString();
    const QString text = block.ActionCode() == kActionText ? device.GetKeyText(macroKey, index, -1) : QString();
    if (!path.isEmpty())
        return wording.desktop(DesktopText::LaunchHint).arg(path);
    if (!text.isEmpty())
        return wording.desktop(DesktopText::TextHint).arg(Elided(text));
    return action;
}

} // namespace

KeyCaption AssignmentKeyCaption(const TClassDevice& device, const KeyboardPageModel& model, int keyIndex,
                                const TextLookup& textById)
{
    const KeyMatrix& keys = model.Keys();
    const int remapIndex = keys.RemapIndex(keyIndex);
    if (remapIndex < 0)
        return {};
    const int macroKey = keys.MacroKeyIndex(keyIndex);
    if (macroKey >= 0) {
        const QString action = MacroKeyActionText(device, macroKey, textById);
        if (!action.isEmpty())
            return {action, true, true, action};
    }
    const QString usage = RemappedUsage(device, model, remapIndex, textById);
    if (!usage.isEmpty())
        return {textById(kTextCustomKeys) + QStringLiteral(": ") + usage, true, true, usage};
    return {QString(), false, true, QString()};
}

QString KeyAssignmentHint(const TClassDevice& device, const KeyboardPageModel& model, int keyIndex,
                          const KeyWording& wording)
{
    const KeyMatrix& keys = model.Keys();
    if (keys.RemapIndex(keyIndex) < 0)
        return {};
    const int macroKey = keys.MacroKeyIndex(keyIndex);
    const QString action = macroKey >= 0 ? MacroKeyHint(device, macroKey, wording) : QString();
    if (!action.isEmpty())
        return action;
    const KeyCaption caption = AssignmentKeyCaption(device, model, keyIndex, wording.text);
    return caption.text.isEmpty() ? wording.text(kTextPresetKey) : caption.text;
}

} // namespace j460
