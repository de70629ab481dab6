#pragma once

#include "app/LightSyncData.h"
#include "skin/ControlFactory.h"

#include <QString>

#include <cstdint>
#include <memory>

class QMenu;
class QTimer;
class QWidget;

namespace j460 {

class ColourChooser;
class DialogHost;
class LightSyncEditorHost;
class TSkin;
struct TSkinButton;

// The light-sync dialog's controls on the window's skin: the effect menu,
// the single- and multi-colour mode, speed, brightness, the device groups
// that follow and the colour chooser. It edits a working copy of the record
// and previews every change on the devices.
class LightSyncControls
{
public:
    // window: the dialog the chooser's own controls and timer belong to.
    LightSyncControls(DialogHost& dialogHost, LightSyncEditorHost& host, QWidget* window);
    ~LightSyncControls();
    LightSyncControls(const LightSyncControls&) = delete;
    LightSyncControls& operator=(const LightSyncControls&) = delete;

    // Sets the skin up for the record and previews it on every device.
    void Open(TSkin& skin, const LightSyncRecord& record, const QString& fontFace);
    // The controls react no more; the record stays as edited.
    void Close();
    bool IsOpen() const { return skin_ != nullptr; }

    // The light-sync and chooser controls; false for any other.
    bool OnClick(const TSkinButton& control);
    // The group icons for the groups present; preview: the record to every device.
    void RefreshDevices(std::uint32_t groupsPresent, bool preview);

    // The record as edited, the chooser's colour and user colours in it.
    LightSyncRecord Edited() const;
    ColourChooser& Chooser() const { return *chooser_; }
    QMenu* EffectMenu() const { return effectMenu_.get(); }

private:
    void SetTexts();
    void FillEffectMenu();
    void ChooseEffect(const TSkinButton& control);
    void ShowEffect(bool preview);
    void ShowDeviceIcons(std::uint32_t groupsPresent);
    void ToggleGroup(int group, bool on);
    void Preview(int group);

    DialogHost& dialogHost_;
    LightSyncEditorHost& host_;
    ColorPanelSet colourParts_;
    QTimer* timerLightSync_ = nullptr;
    std::unique_ptr<ColourChooser> chooser_;
    std::unique_ptr<QMenu> effectMenu_;
    TSkin* skin_ = nullptr;
    LightSyncRecord record_ = LightSyncRecord::Default();
};

} // namespace j460
