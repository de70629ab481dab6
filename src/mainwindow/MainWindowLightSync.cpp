// The "Light Sync" button: the shared light-sync record edited in its dialog,
// saved, handed to the devices, and the dialog told of devices coming and going.
#include "mainwindow/MainWindow.h"

#include "app/LightSync.h"
#include "editors/LightSyncEditor.h"

namespace j460 {
namespace {

constexpr int kAllSlots = -1;
constexpr int kAllGroups = -1;

} // namespace

// Whatever the dialog ends with, the devices' time base starts again.
void TForm1::LightSyncClicked()
{
    const TClassDevice* device = CurrentDevice();
    if (!lightSyncEditor_ || !device || !device->SupportsLightSync())
        return;
    LightSyncStore& store = shell_.LightSync();
    LightSyncRecord working = store.Saved();
    if (lightSyncEditor_->EditLightSync(QStringLiteral("skin_synchronize.ini"), working)
        == LightSyncEditor::kResultSaved) {
        store.SetSaved(working);
        store.SaveLightSync();
        shell_.SendLightSync(&store.Saved(), 1, 0, kAllGroups);
    }
    shell_.RestartTickReports(kAllSlots);
}

void TForm1::RefreshLightSyncDevices()
{
    if (lightSyncEditor_)
        lightSyncEditor_->RefreshLightSyncDevices(shell_.LightSyncGroupsPresent(), true);
}

} // namespace j460
