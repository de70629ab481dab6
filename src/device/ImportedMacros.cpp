#include "device/ImportedMacros.h"

#include "device/ClassDevice.h"
#include "macro/MacroStore.h"

#include <algorithm>

namespace j460 {
namespace {

// More keys than any model has: a model that never says "no more keys" ends here.
constexpr int kMaxKeys = 256;

void AdoptModeMacros(TClassDevice& device, MacroStore& macros, int mode, int profile)
{
    for (int key = 0; key < kMaxKeys; ++key) {
        std::optional<AssignmentRecord> record = device.GetModeKeyAssignment(key, mode, profile);
        if (!record)
            return;
        if (!record->Block().IsMacro())
            continue;
        const AssignmentRecord before = *record;
        macros.AdoptImportedMacro(*record);
        if (*record != before)
            device.SetModeKeyAssignment(key, mode, *record, profile);
    }
}

} // namespace

void AdoptImportedMacros(TClassDevice& device, MacroStore& macros, int profile)
{
    const int modes = std::max(device.ModeCount(), 1);
    for (int mode = 0; mode < modes; ++mode)
        AdoptModeMacros(device, macros, mode, profile);
}

} // namespace j460
