#pragma once

#include "macro/AssignmentRecord.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QWidget;

namespace j460 {

class AssignmentWindow;
class MacroEventList;
class MacroPage;
class MacroRecording;
class NumberField;
class TSkin;
class TSkinImage;

// The macro manager's two insert pages, shown over its playback options: the
// record-insert page records keys before or after the current row, with
// delay options of its own; the delay-insert page inserts a delay there.
// "Ok" keeps the insertion, "Cancel" takes back what the page recorded.
class InsertPages
{
public:
    // The insert pages' skins and fields; the playback fields of the main page make way for them.
    struct Parts
    {
        QWidget* mainImage;
        TSkinImage* recordImage;
        TSkinImage* delayImage;
        NumberField& fixedDelay;
        NumberField& insertDelay;
        std::array<QWidget*, 2> playbackFields;
    };

    // A delay of the milliseconds inserted at a row, as the event commands insert one.
    using InsertDelay = std::function<void(int row, int milliseconds)>;

    // changed follows each opening and closing.
    InsertPages(AssignmentWindow& window, MacroPage& page, MacroEventList& events, MacroRecording& recording,
                const Parts& parts, std::function<void()> changed, InsertDelay insertDelay);
    ~InsertPages();

    TSkin* RecordSkin() const { return recordSkin_.get(); }
    TSkin* DelaySkin() const { return delaySkin_.get(); }
    bool Exist() const { return recordSkin_ && delaySkin_; }
    bool IsOpen() const { return open_ != Page::None; }
    // The insert mode's text, as the menu and "Insert Mode Select" show it.
    QString ModeText() const;

    // Captioned at each opening: the language may have changed since the last.
    void CaptionMenu();
    // Loads both pages at the main page's "Page Insert Option", closed.
    void Load();
    void Unload();

    void ShowOptions();
    void ShowRecordingButton(bool insertRecording);
    void UpdateRecordButton(int rowCount, bool recording);

    // "Insert Mode Select": the insert mode from its menu, and that page opened.
    void ChooseMode();
    // "Macro_Item_Insert" down opens the page of the insert mode, up closes it.
    void Toggle(bool down);
    void Close();

private:
    enum class Page { None, Record, Delay };
    enum Mode : int { kRecordBefore = 0, kRecordAfter = 1, kDelayBefore = 2, kDelayAfter = 3 };
    struct Snapshot
    {
        AssignmentRecord record;
        int topRow = 0;
        int currentRow = -1;
        int rowCount = 0;
    };

    void Open(int mode);
    void RecordPageClick(const QString& control);
    void DelayPageClick(const QString& control);
    void UpdateOk();

    void OkClicked(int);
    void CancelClicked(int);
    void ModeClicked(int);
    void RecordClicked(int);
    void KeepDelaysClicked(int);
    void DelayChoiceClicked(int button);

    AssignmentWindow& window_;
    MacroPage& page_;
    MacroEventList& events_;
    MacroRecording& recording_;
    Parts parts_;
    std::function<void()> changed_;
    InsertDelay insertDelay_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<TSkin> recordSkin_;
    std::unique_ptr<TSkin> delaySkin_;
    Page open_ = Page::None;
    int mode_ = kRecordAfter;
    // The record page's own delay choice; it starts as the default record's.
    AssignmentRecord settings_ = AssignmentRecord::Default();
    std::optional<Snapshot> snapshot_;
};

} // namespace j460
