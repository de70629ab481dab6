#pragma once

#include "device/DeviceViews.h"
#include "mainwindow/AssignmentMenus.h"
#include "skin/ControlFactory.h"

#include <QPoint>
#include <QString>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

class QLineEdit;
class QMenu;
class QWidget;

namespace j460 {

class ProfileRecord;
class KeyboardPageModel;
class KeyboardPagesHost;
class TClassDevice;
class TSkin;
struct TSkinButton;

// The keyboard's pages on the main window - performance, backlight and
// assignment - and the keyboard picture lying over them: their skins and
// controls, what they show of the current profile and what their clicks change.
class KeyboardPages
{
public:
    enum Page : int { kPerformance = 0, kBacklight = 1, kAssignment = 2, kKeyboardPicture = 3, kSkinCount = 4 };

    // The device and what it hands out for its pages are one object.
    KeyboardPages(TClassDevice& device, KeyboardPageModel& model, KeyboardPagesHost& host);
    ~KeyboardPages();
    KeyboardPages(const KeyboardPages&) = delete;
    KeyboardPages& operator=(const KeyboardPages&) = delete;

    // Helpers and skins, set up with their controls; the mask of pages built.
    int Build(QPoint origin);
    // The skin files Build loads, in its order.
    static QStringList SkinFiles();
    void Prepare(int index);
    void Shown(int index);
    void ApplyTexts();
    // Everything the pages show of the current profile, anew.
    void Refresh();
    void ClearKeyHighlights();
    // What the key of the key list does, as its hint on the keyboard picture says it.
    QString KeyHint(int keyIndex) const;
    bool HasKeyboardPicture() const { return Picture() != nullptr; }
    void ShowKeyColours(std::span<const KeyOverlay> overlays);
    void MouseLeave();
    void SetFont(const QString& face, Charset charset);
    const TClassDevice& Device() const { return device_; }
    // A page's skin; none for any other index (the keyboard picture is no
    // page) and before Build.
    TSkin* Skin(int index) const;
    // The keyboard picture's skin; none when it was not built.
    TSkin* Picture() const { return skins_[kKeyboardPicture].get(); }

private:
    // building
    bool CreateHelpers();
    bool LoadPage(const QString& iniName, QPoint at, int index);
    void SetUpPerformancePage();
    void SetUpBacklightPage();
    void SetUpAssignmentPage();
    void SetUpKeyboardPicture();

    // performance page
    void RefreshRepeat();
    void OnPerformanceControl(const TSkinButton& control);
    void PlaceRepeatTestField();

    // backlight page
    void RefreshBacklightPage();
    void RefreshSpeed(bool applies);
    int ColourSelection() const;
    int PreviewColour() const;
    void RefreshColourChoice(int selection, bool userLighting);
    void RefreshColourPreview();
    void ShowColourPanelSet(bool show);
    void OnBacklightControl(const TSkinButton& control);
    void ChooseEffectFromMenu();
    void OnPanelColour();
    void OnColourEdit(QLineEdit* edit);

    // assignment page and keyboard picture
    void RefreshAssignmentCaptions(int keyIndex);
    void OnAssignmentControl(const TSkinButton& control);
    void OnKeyboardPictureClick(const TSkinButton* control);
    void OpenAssignmentMenu(int keyIndex, TSkin& skin, const QString& anchor);
    void OnAssignmentChosen(MenuTag tag, int keyIndex);
    void SetAllKeys(bool enabled);

    bool PageShown(int index) const;
    const ProfileRecord& Profile() const; // the current one
    QString Text(int n) const;
    // A key or lamp of the key tables as a control name of the keyboard picture.
    static QString ControlName(std::string_view name);
    // What a screen reader calls a key of the keyboard picture.
    QString KeyAccessibleName(const TSkinButton& control) const;
    // A control of the keyboard picture by its key's name, looked up once per picture.
    const TSkinButton* KeyControl(std::string_view name);
    QString EffectName(int effect) const;

    TClassDevice& device_;
    KeyboardPageModel& model_;
    KeyboardPagesHost& host_;
    std::array<std::unique_ptr<TSkin>, kSkinCount> skins_; // the pages, then the keyboard picture
    // The preview sets every key's colour twenty times a second: a key's
    // control is found by a hash of its name, without making a string of it.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, const TSkinButton*, NameHash, std::equal_to<>> keyControls_;
    QLineEdit* repeatTestEdit_ = nullptr;
    QMenu* effectMenu_ = nullptr;
    ColorPanelSet colourPanelSet_;
    AssignmentMenus assignmentMenus_;
    bool showingPreview_ = false; // the preview sets the edits: not the user's typing
};

} // namespace j460
