#include "device/ImportedMacros.h"

#include "device/ClassDevice.h"
#include "macro/MacroStore.h"

namespace j460 {
namespace {

// More keys than any model has: a model that never says "no more keys" ends here.
constexpr int kMaxKeys = 256;

} // namespace

void AdoptImportedMacros(TClassDevice& device, MacroStore& macros, int profile)
{
    for (int key = 0; key < kMaxKeys; ++key) {
        std::optional<AssignmentRecord> record = device.GetKeyAssignment(key, profile);
        if (!record)
            return;
        if (!record->Block().IsMacro())
            continue;
        const AssignmentRecord before = *record;
        macros.AdoptImportedMacro(*record);
        if (*record != before)
            device.SetKeyAssignment(key, *record, profile);
    }
}

} // namespace j460
