// The window's light-sync dialog: opening it over the main window with the
// caller's record, and what closing hands back.
#include "editors/FormEdit.h"

#include "editors/LightSyncControls.h"
#include "editors/LightSyncEditorHost.h"
#include "skin/ActionDepth.h"

namespace j460 {

// The record is the caller's only once the user saves; until then the devices
// preview the working copy, and anything else withdraws the preview.
int TFormEdit::EditLightSync(const QString& skinFile, LightSyncRecord& record)
{
    ScopedDepth depth(MessageBoxDepth());
    lightSyncHost_.SuspendProfileSwitching(true);
    HideFields();
    int result = kResultCancel;
    if (LoadWindowSkin(skinFile)) {
        PlaceWindow({});
        lightSync_->Open(*skin_, record, skin_->FontFace());
        result = RunModal();
        lightSync_->Close();
        if (result == kResultOk)
            record = lightSync_->Edited();
        else
            lightSyncHost_.SendLightSync(nullptr, 0, 0, -1);
    }
    CloseWindow();
    lightSyncHost_.SuspendProfileSwitching(false);
    return result;
}

void TFormEdit::RefreshLightSyncDevices(std::uint32_t groupsPresent, bool preview)
{
    lightSync_->RefreshDevices(groupsPresent, preview);
}

} // namespace j460
