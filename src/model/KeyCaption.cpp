#include "model/KeyCaption.h"

#include "macro/AssignmentDescription.h"
#include "model/ClassDevice5316.h"

#include <QFileInfo>

namespace j460 {
namespace {

constexpr int kTextButtonOff = 77;
constexpr int kTextPresetKey = 292;
constexpr int kTextCustomKeys = 293;
constexpr int kActionLaunch = 76;
constexpr int kActionText = 101;
constexpr std::uint8_t kKindDeviceFunction = 9;

// The text a macro key's action is named by; empty when the key is off
// (shown as "Preset key" by this keyboard), which is no assignment of the user's.
QString MacroKeyActionText(const TClassDevice5316& device, int macroKey, const TextLookup& textById)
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

} // namespace

KeyCaption AssignmentKeyCaption(const TClassDevice5316& device, int keyIndex, const TextLookup& textById)
{
    const KeyMatrix& keys = device.Keys();
    const int remapIndex = keys.RemapIndex(keyIndex);
    if (remapIndex < 0)
        return {};
    const int macroKey = keys.MacroKeyIndex(keyIndex);
    if (macroKey >= 0) {
        const QString action = MacroKeyActionText(device, macroKey, textById);
        if (!action.isEmpty())
            return {action, true, true};
    }
    const int mode = device.CurrentMode();
    if (mode >= 0 && mode < kKeyModes) {
        const std::uint16_t code = device.Profiles().Profile(device.CurrentProfile()).Remap().Entry(mode, remapIndex);
        const QString usage = UsageCaption(code, textById);
        if (!usage.isEmpty())
            return {textById(kTextCustomKeys) + QStringLiteral(": ") + usage, true, true};
    }
    return {QString(), false, true};
}

} // namespace j460
