#pragma once

#include "i18n/Language.h"
#include "skin/OverlayMask.h"
#include "skin/SkinButton.h"
#include "skin/SkinImage.h"
#include "skin/SkinPicture.h"

#include <QFont>
#include <QImage>
#include <Qt>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QObject;
class QTimer;
class QWidget;

namespace j460 {

class IniFile;
class KeyState;
class TSkin;

// Called with the control for a click or value change, with none when a
// rubber-band selection ends.
using SkinClickHandler = std::function<void(TSkin& skin, const TSkinButton* control)>;

// The four caption looks in the order normal, over, down, disabled.
using SkinLooks = std::array<SkinLook, kLookCount>;
SkinLooks LooksOf(const SkinLook& all);
SkinLooks LooksOf(const SkinLook& normal, const SkinLook& over, const SkinLook& down);
SkinLooks LooksOf(int size, std::uint8_t style, ColorRef normal, ColorRef over, ColorRef down);
SkinLooks LooksOf(int size, std::uint8_t style, ColorRef normal, ColorRef over, ColorRef down, ColorRef disabled);

// The thumbs of track bars, in the order the thumb index counts them.
enum ThumbBitmap : int { kThumbUp = 0, kThumbDown = 1, kThumbLeft = 2, kThumbRight = 3 };
inline constexpr int kThumbCount = 4;

// Where a skin comes from and goes to (the arguments of LoadSkin).
struct SkinSource
{
    QString skinFolder; // with a trailing separator
    QString iniName;    // relative to the skin folder, may hold a subfolder
    QWidget* owner = nullptr;
    TSkinImage* image = nullptr; // drawn into; the skin makes (and frees) its own when none
    SkinClickHandler onClick;
    QPoint imagePos;  // of the image control within the owner
    int maxWidth = 0; // crop loaded pictures (0: no limit)
    int maxHeight = 0;
    const KeyState* keys = nullptr; // the keys and buttons held; none: nothing ever is
};

// One skinned window: its state pictures, its controls by name, its drawing
// and its mouse handling. Made by LoadSkin.
class TSkin
{
public:
    ~TSkin();
    TSkin(const TSkin&) = delete;
    TSkin& operator=(const TSkin&) = delete;

    friend std::unique_ptr<TSkin> LoadSkin(const SkinSource& source);

    // --- what the skin is made of
    QWidget* Owner() const { return owner_; }
    TSkinImage* Image() const { return image_; }
    // The drawn picture (unpacked first when the window is not shown).
    const QImage& Working() const;
    QImage NormalBitmap() const { return normal_.ToImage(); }
    // The bytes of the state pictures held (normal, over, down, disabled, hidden).
    std::size_t StatePictureBytes() const;
    // The bytes the drawn picture takes, packed or not.
    std::size_t DrawnPictureBytes() const
    {
        return static_cast<std::size_t>(working_.sizeInBytes()) + packedWorking_.ByteCount();
    }
    const QString& MaskPath() const { return maskPath_; }
    const QImage& Thumb(int index, bool disabled) const;
    ColorRef ThumbKey(int index, bool disabled) const;
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    const TSkinButton& ButtonAt(int index) const { return *buttons_[static_cast<std::size_t>(index)]; }
    const QString& FontFace() const { return fontFace_; }
    // The colour keyed out of the window ("TransparentColor"), if any.
    std::optional<ColorRef> TransparentColor() const { return transparentColor_; }

    // --- controls by name; unknown names do nothing, queries give false
    const TSkinButton* FindButton(const QString& name) const;
    bool SetCaption(const QString& name, const QString& text);
    bool SetLabel(const QString& name, const QString& text, int alignment, const SkinLooks& looks, bool disabled,
                  bool multiLine, bool autoFit, const SkinRect& textRect = {});
    bool SetLabel(const TSkinButton* control, const QString& text, int alignment, const SkinLooks& looks, bool disabled,
                  bool multiLine, bool autoFit, const SkinRect& textRect = {});
    void SetEnabled(const QString& name, bool enabled);
    void SetEnabled(const QStringList& names, bool enabled);
    bool IsEnabled(const QString& name) const;
    void SetVisible(const QString& name, bool visible);
    void SetVisible(const QStringList& names, bool visible);
    void SetDrawHidden(const QString& name, bool drawHidden);
    void MakeCheckButton(const QString& name, int group, bool noHoverLook);
    void MakeCheckButton(const QStringList& names, int group, bool noHoverLook);
    void SetChecked(const QString& name, bool checked);
    void SetChecked(const QStringList& names, bool checked);
    bool IsChecked(const QString& name) const;
    void MakeColorBox(const QString& name, bool whiteReplace);
    void SetRainbow(const QString& name, bool rainbow);
    void MakeColorOverlay(const QString& name, int strength);
    void SetColor(const QString& name, std::uint32_t colour, int strength, bool refresh);
    void SetColor(const TSkinButton* control, std::uint32_t colour, int strength, bool refresh);
    void SetTextColor(const QString& name, ColorRef colour, bool redraw);
    void SetSpin(const QString& name, int minimum, int maximum, int value, bool showNumber, const QString& text);
    void SetSpinValue(const QString& name, int value, const QString& text);
    void SetTrackBar(const QString& name, int minimum, int maximum, int position, bool reversed, bool useThumb,
                     bool side);
    void SetTrackPos(const QString& name, int position);
    void SetPercentBar(const QString& name, int minimum, int maximum, int value, int threshold, bool showText,
                       bool reversed);
    void SetPercentRange(const QString& name, int minimum, int maximum, int value);
    void SetPercentValue(const QString& name, int value);
    void MakePicture(const QString& name, const QString& placeholder);
    void ShowPicture(const QString& name, const QString& folder, const QString& file);
    void LinkButtons(const QString& name, const QString& partnerName, bool partnerVisible, bool extendHit);
    void SetHint(const QString& name, const QString& hint, bool show, bool fromCaption);
    // A caption on the control's face that hides the legend its pictures
    // print (empty: the printed legend shows again).
    void SetLegend(const QString& name, const QString& text, const SkinLooks& looks);
    // Draws the controls disabled, with a hint that shows while the mouse is over one.
    void SetDisabledWithHint(const QStringList& names, const QString& hint);
    void Click(const QString& name);
    bool IsActive(const QString& name) const;
    // Empty name: every control.
    void RedrawButton(const QString& name, bool relayout);
    void Refresh(bool force);
    // Shows exactly the areas drawn since the last refresh, each by itself:
    // for many small changes with unchanged picture between them (the keys of
    // the animated keyboard), whose bounds would convert and send it all.
    void RefreshDrawnAreas();
    void SetFont(const QString& face, Charset charset, bool redraw);
    void BringToFront();
    void ReplaceImages(const QString& name, const QString& folder, const QString& normal, const QString& over,
                       const QString& down, const QString& disabled, bool keepPosition);

    // --- mouse (image coordinates)
    void MouseReport(QPoint point, bool down, bool active);
    void MouseLeave();
    // One tick of the mouse-leave timer: leaves when the cursor is no longer over the window.
    void CheckMouseLeave();
    bool IsLeaveTimerActive() const;
    bool IsDragging() const { return dragging_; }
    void SetDragWindow(bool on);
    bool DragWindow() const { return dragWindow_; }
    void SetSelectionMode(bool on) { selectionMode_ = on; }
    void SetSelectionEnabled(bool on) { selectionEnabled_ = on; }

    // --- keyboard and assistive technology
    // A label or a place marker answers no click: the mouse changes nothing of its look.
    bool IsInteractive(const TSkinButton& control) const;
    // The controls Tab stops at, in reading order: a radio group stops once,
    // at its checked control; a skin made one focus group stops once in all.
    std::vector<const TSkinButton*> FocusChain() const;
    // Every control of the skin is one stop of the window's focus chain,
    // walked with the arrow keys (a picture of many keys).
    void SetFocusGroup(bool on) { focusGroup_ = on; }
    bool IsFocusGroup() const { return focusGroup_; }
    // Check buttons that switch the window's pages (page tabs to a screen reader).
    void SetPageTabs(const QStringList& names) { pageTabs_ = names; }
    bool IsPageTab(const TSkinButton& control) const { return pageTabs_.contains(control.name); }
    const TSkinButton* FocusedControl() const;
    void SetFocusedControl(const TSkinButton* control);
    // Tab or Shift+Tab inside the skin; false past its last or first stop.
    bool MoveFocus(bool forward);
    // What a click does: a push button fires, a check button toggles, a radio
    // button checks. False when the control is hidden or not usable.
    bool Press(const TSkinButton* control);
    // Moves a slider or a spin by steps (clamped), as dragging would; false when it stays.
    bool Step(const TSkinButton* control, int steps);
    bool SetValue(const TSkinButton* control, int value);
    // Space, Enter, the menu key and the arrows on the focused control; false when not taken.
    bool KeyPress(int key, Qt::KeyboardModifiers modifiers);
    // What a screen reader calls the control: from the window's namer, its
    // caption, the label beside or above it ("<name> Caption" first), else
    // the icon name the program gives its name.
    QString AccessibleName(const TSkinButton& control) const;
    using ControlNamer = std::function<QString(const TSkinButton& control)>;
    void SetAccessibleNamer(ControlNamer namer) { namer_ = std::move(namer); }
    // The controls a screen reader lists, in reading order: those visible
    // that answer a click or say something.
    std::vector<const TSkinButton*> AccessibleControls() const;
    // The control at a point of the image, if any.
    const TSkinButton* ControlAt(QPoint point) const;

private:
    TSkin() = default;

    // Down by the keys the skin was handed; nothing is without them.
    bool KeyDown(int virtualKey) const;
    TSkinButton* Find(const QString& name);
    TSkinButton* Mutable(const TSkinButton* control);
    void Redraw(TSkinButton& button);
    void MarkDirty(const SkinRect& rect);

    // loading
    bool LoadPictures(const IniFile& ini, const QString& baseFolder, int maxWidth, int maxHeight);
    void ApplyTransparentColor(const IniFile& ini);
    void LoadThumbs(const QString& skinFolder);
    void ReadControls(const IniFile& ini);
    void LoadStatePictures(const IniFile& ini, const QString& baseFolder, int maxWidth, int maxHeight);
    void AttachImage(TSkinImage* image, QPoint imagePos);

    // While its image control is hidden the drawn picture and "Normal" are
    // held packed; showing it, or drawing into it, unpacks them.
    void ImageShown(bool shown);
    void SchedulePack();
    void PackWorking();
    void UnpackWorking();

    // drawing
    const SkinPicture* LookBitmap(const TSkinButton& button, const SkinPart& part) const;
    int CaptionLook(const TSkinButton& button, const SkinPart& part) const;
    void Draw(TSkinButton& button);
    void DrawBackground(TSkinButton& button);
    void DrawSpinBackground(const TSkinButton& button);
    void DrawTrackBackground(const TSkinButton& button);
    void DrawPercentBackground(const TSkinButton& button);
    void DrawThumb(const TSkinButton& button);
    ColorRef CaptionInk(const TSkinButton& button, const SkinRect& textRect, int look) const;
    std::array<ColorRef, 5> ColoursBehind(const SkinRect& area) const;
    void DrawCaption(const TSkinButton& button, const QString& text, const SkinRect& textRect, int look);
    void DrawPercentCaption(const TSkinButton& button, int look);
    void DrawColorBox(const TSkinButton& button);
    void DrawRainbow(const SkinRect& rect);
    void ReplaceWhite(const SkinRect& rect, std::uint32_t colour);
    void DrawLayers(TSkinButton& button);
    void CoverLegend(const TSkinButton& button);
    bool HasColourMask() const;
    const OverlayMask& ColourMaskRuns();
    void DrawOverlay(const TSkinButton& button, const SkinRect& rect);
    void CopyTinted(const TSkinButton& button, const SkinPicture& look, const SkinRect& rect);
    void DrawExtraArea(TSkinButton& button);
    QFont LookFont(const SkinLook& look) const;

    // captions and layouts
    bool UpdateCaption(TSkinButton& button, const QString& text);
    void FitToCaption(TSkinButton& button, const QString& text);
    void CheckCaptionClipped(TSkinButton& button, const QString& text);
    bool ApplyLabel(TSkinButton& button, const QString& text, int alignment, const SkinLooks& looks, bool disabled,
                    bool multiLine, bool autoFit, const SkinRect& textRect);
    void SetCheckedState(TSkinButton& button, bool checked);
    void ApplySpinValue(TSkinButton& button, int value, const QString& text);
    void ApplyTrackPos(TSkinButton& button, int position);
    void PlaceThumb(TSkinButton& button);
    int TrackPosAtPoint(const TSkinButton& button, QPoint point) const;
    SkinRect TrackFillRect(const TSkinButton& button) const;
    void ApplyPercentRange(TSkinButton& button, int minimum, int maximum, int value);
    QString PercentText(const TSkinButton& button) const;

    // mouse
    bool HitTest(const TSkinButton& button, const SkinRect& rect, QPoint point) const;
    bool UpdatePart(TSkinButton& button, SkinPartId partId, QPoint point, bool down, bool active);
    bool DragThumb(TSkinButton& button, QPoint point, bool down, bool active);
    void UpdateControl(TSkinButton& button, QPoint point, bool down, bool active);
    void HandleDragging(bool down, bool active);
    bool OwnerActiveFor(bool leftPress, bool down);
    bool UpdateCapturedControl(QPoint point, bool down, bool active);
    bool UpdateAllControls(QPoint point, bool down, bool active);
    bool Dispatch(bool down, bool active);
    bool DispatchControl(TSkinButton& button, bool down, bool active);
    bool DispatchCheck(TSkinButton& button, bool down, bool active);
    bool DispatchSpin(TSkinButton& button, bool down, bool active);
    bool DispatchNothing(TSkinButton& button, bool down, bool active);
    bool DispatchTrackBar(TSkinButton& button, bool down, bool active);
    bool CallHandler(TSkinButton& button, bool down, bool active);
    void SetCursorFor(const TSkinButton* button);
    void HandleHint(const TSkinButton& button);
    void CancelHint();
    void UpdateSelection();
    void FinishSelection();
    SkinRect SelectionRect() const;
    bool IsCovered(const TSkinButton& button, const SkinRect& selection) const;
    bool LetTheCompositorMoveOwner();
    void MoveOwnerWindow(QPoint cursor);
    void RestartLeaveTimer();
    SkinPart& PartOf(TSkinButton& button, SkinPartId id);

    // keyboard
    bool IsFocusable(const TSkinButton& button) const;
    std::vector<const TSkinButton*> InReadingOrder(std::vector<const TSkinButton*> controls) const;
    const TSkinButton* CheckedOfGroup(int radioGroup) const;
    const TSkinButton* Neighbour(const TSkinButton& from, int dx, int dy, int radioGroup) const;
    bool MoveByArrow(const TSkinButton& from, int dx, int dy);
    const TSkinButton* LabelOf(const TSkinButton& control) const;

    SkinPicture normal_;
    SkinPicture over_;
    SkinPicture down_;
    SkinPicture disable_;
    SkinPicture hide_;
    QImage colorMask_;
    OverlayMask overlayMask_; // colorMask_ as runs, made when an overlay first needs it
    SkinClickHandler onClick_;
    std::array<QImage, 2 * kThumbCount> thumbs_;
    std::array<ColorRef, 2 * kThumbCount> thumbKeys_{};
    std::unique_ptr<QTimer> leaveTimer_;
    QPointer<QWidget> owner_;
    const KeyState* keys_ = nullptr;
    QPointer<TSkinImage> image_;
    bool imageSupplied_ = false;
    std::vector<std::unique_ptr<TSkinButton>> buttons_;
    TSkinButton* captured_ = nullptr;
    QPoint dragOrigin_;
    bool dragging_ = false;
    std::vector<QRect> dirty_; // drawn since the last Refresh, not yet shown
    bool selectionMode_ = false;
    bool selectionEnabled_ = false;
    bool dragWindow_ = true;
    bool pressSwallow_ = false;
    bool activatingOwner_ = false; // a press asked for the owner's activation; its release counts as active
    QString maskPath_;
    QImage working_;
    SkinPicture packedWorking_;
    std::unique_ptr<QTimer> packTimer_;
    std::unique_ptr<QObject> imageWatch_; // reports the image control's showing and hiding
    int offsetX_ = 0;
    int offsetY_ = 0;
    std::optional<ColorRef> transparentColor_;
    QString fontFace_;
    Charset charset_ = Charset::Default;
    std::optional<QPoint> lastReport_;
    const TSkinButton* focused_ = nullptr;
    bool focusGroup_ = false;
    QStringList pageTabs_;
    ControlNamer namer_;
    mutable std::unordered_map<const TSkinButton*, bool> interactive_; // worked out once per control
    // Cleared when the skin goes, so a handler that destroys it stops the dispatch.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The languages the names of icon-only controls are read out in (none: they have none).
void SetSkinLanguages(const Languages* languages);

// Loads the skin of a window; nothing when the INI file or its "Normal"
// picture is missing (everything built so far is released).
std::unique_ptr<TSkin> LoadSkin(const SkinSource& source);

// The picture files LoadSkin reads for a skin file, in the order it reads
// them, and the mask PlaceSkinWindow reads (the files' names only: nothing
// is read but the skin file).
QStringList SkinPicturePaths(const QString& skinFolder, const QString& iniName);

// Fits the owner window to the skin: position inside (or centred in) the
// bounding rectangle, kept on the screen; size of the picture; shape from the
// mask file with the key colour. False when there is no owner.
bool PlaceSkinWindow(TSkin& skin, const QRect& bounds, bool centre, ColorRef maskKey);

// The font a caption look draws with: points counted at 96 per inch, anti-aliased.
QFont SkinLookFont(const QString& face, const SkinLook& look);

// The area a control draws from the state pictures: its home rectangle with its slanted edges.
SkinRect DrawnArea(const TSkinButton& button);

// Index of the first entry equal to the text, or -1.
int IndexOfName(const QString& text, const QStringList& names);

// The face and character set new skins draw their captions with (the main
// window's font). An empty face leaves the application's font.
void SetSkinDefaultFont(const QString& face, Charset charset);

} // namespace j460
