#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace j460 {

class AssignmentWindow;
class MacroEditorHost;
class MacroEventList;
class MacroPage;
class MacroRecorder;

namespace platform {
class KeyCapture;
}

// The macro manager's recording: while it runs, the keys the recorder takes
// become rows of the event list at the insert position (appended at -1).
class MacroRecording
{
public:
    // changed follows every start and stop.
    MacroRecording(MacroEditorHost& host, AssignmentWindow& window, MacroPage& page, MacroEventList& events,
                   MacroRecorder& recorder, const platform::KeyCapture& capture, std::function<void()> changed);

    bool IsRecording() const { return recording_; }
    // The running recording was started from the record-insert page.
    bool FromInsertPage() const { return fromInsertPage_; }

    // Where the next recording inserts its rows, and from which page it is started.
    void Aim(int insertPosition, bool fromInsertPage);
    // Starts or stops. Committed, a fresh recording (at -1) empties the
    // macro first, and a stop loads the stored macro again.
    void Toggle(bool start, bool commit);

    // What the recorder hands over.
    bool InsertKey(const QString& name, std::uint16_t word);
    void InsertDelay(int milliseconds);

private:
    void Start(bool commit);
    void Stop(bool commit);
    void SayCaptureIsInWindowOnly();

    MacroEditorHost& host_;
    AssignmentWindow& window_;
    MacroPage& page_;
    MacroEventList& events_;
    MacroRecorder& recorder_;
    const platform::KeyCapture& capture_;
    std::function<void()> changed_;
    bool recording_ = false;
    int insertPosition_ = -1;
    bool fromInsertPage_ = false;
    bool toldInWindowOnly_ = false;
};

} // namespace j460
