#pragma once

#include "skin/ControlFactory.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QLineEdit;
class QTimer;
class QWidget;

namespace j460 {

class KeyState;
class LightSyncRecord;
class TSkin;
struct TSkinButton;

// A user colour slot that holds no colour.
inline constexpr std::uint32_t kEmptyColourSlot = 0xFFFFFFFFu;

// The colour 0x00BBGGRR as the read-out shows it: "%06X" of RRGGBB.
QString ColourReadOut(std::uint32_t colour);

// The colour chooser of the light-sync dialog: a colour field with its hue
// bar, channel bars with number captions and number edits, a read-out, a
// preview swatch, nine user colours and a standard grid that only marks a
// cell. It edits one current colour, which it keeps in the record's
// selected colour; the user colours reach the record only through the
// dialog's saving.
class ColourChooser
{
public:
    static constexpr int kUserSlots = 9;
    static constexpr int kGridCells = 29;
    static constexpr int kTimerMs = 100;

    // parts: the field, hue bar and edits made for the window, which this
    // places over the skin; timer: the single-shot settling timer of typed
    // and picked colours; preview: hands the record to the devices.
    ColourChooser(const ColorPanelSet& parts, QTimer& timer, const KeyState& keys, std::function<void()> preview);

    // A fresh state for the record's colours, the controls set up on the skin.
    // fullHint: what the greyed "+" says while every user colour is taken.
    void Open(TSkin& skin, LightSyncRecord& record, const QString& fontFace, const QString& fullHint);
    // The field, bar and edits hidden and enabled again; the chooser reacts no more.
    void Close();
    bool IsOpen() const { return skin_ != nullptr; }

    // The chooser's controls; false for any other.
    bool OnClick(const TSkinButton& control);
    void OnEdit(QLineEdit* edit);
    void OnPicked();
    void TimerLightSyncTimer();

    // Everything shows the current colour, the mode and the marked cell, the
    // controls enabled as the mode and the record allow; setField: the field
    // moves to the colour too.
    void ShowColour(bool setField);
    // As ShowColour; preview: the record goes to the devices.
    void ShowColourState(bool preview, bool setField);

    std::uint32_t CurrentColour() const { return currentColour_; }
    const std::array<std::uint32_t, kUserSlots>& UserColours() const { return userColours_; }
    bool CustomMode() const { return customMode_; }
    int GridCell() const { return gridCell_; }

private:
    // The red, green and blue edits; the field, hue bar and edits in the order of placed_.
    std::array<QLineEdit*, 3> Edits() const;
    std::array<QWidget*, 5> Widgets() const;
    void SetUpControls(const QString& fontFace);
    void SetChannel(int channel, int value);
    std::uint32_t ColourFromEdits() const;
    void ShowChannels();
    void ShowSwatches(bool withColours);
    void ShowWidgets(bool shown);
    void MoveField();
    void OnUserSlot(int slot);
    void ShowAppend(bool enabled);
    void AppendToUser();
    // Nothing of the chooser can be used while the record allows no colour.
    void EnableColourControls(bool enabled);

    ColorPanelSet parts_;
    QTimer& timer_;
    const KeyState& keys_; // Ctrl with a click on a user colour stores it
    std::function<void()> preview_;
    TSkin* skin_ = nullptr;
    LightSyncRecord* record_ = nullptr;
    // Which of field, hue bar, red, green and blue edit the skin has a place for.
    std::array<bool, 5> placed_{};

    bool customMode_ = true;
    std::uint32_t currentColour_ = 0;
    int gridCell_ = 0;
    std::array<std::uint32_t, kUserSlots> userColours_{};
    bool appendEnabled_ = true;
    QString fullHint_;
    bool suppressEdits_ = false;
    bool settingField_ = false;
};

} // namespace j460
