#pragma once

#include "platform/KeyCapture.h"

#include <QString>

#include <cstdint>

namespace j460 {

// The macro editor as the recorder sees it.
class RecordingTarget
{
public:
    // The editor window is the active window.
    virtual bool EditorActive() const = 0;
    // The key field of the key-combination and fire dialogs is shown and has the focus.
    virtual bool KeyFieldFocused() const = 0;
    // The key field takes a pressed key: it shows the name and keeps the event word.
    virtual void KeyFieldTaken(const QString& name, std::uint16_t word) = 0;
    // The key field shows a key: Tab then leaves it instead of taking its place.
    virtual bool KeyFieldHoldsKey() const = 0;
    virtual bool Recording() const = 0;
    // The working record's delay flags and fixed delay.
    virtual std::uint8_t DelayFlags() const = 0;
    virtual int FixedDelay() const = 0;
    // Rows of the event list.
    virtual int RowCount() const = 0;
    // A key row at the insert position; false when the list is full.
    virtual bool InsertRecordedKey(const QString& name, std::uint16_t word) = 0;
    // A delay row at the insert position.
    virtual void InsertRecordedDelay(int milliseconds) = 0;
    // Ends the recording as the stop button does.
    virtual void StopRecording() = 0;

protected:
    ~RecordingTarget() = default;
};

// Turns captured keys into event rows of the macro editor, with the measured
// or a fixed delay between them, and hands the next pressed key to the key
// field of the key-combination and fire dialogs. It switches the capture on
// and off; the capture must outlive it.
class MacroRecorder final : public platform::KeySink
{
public:
    MacroRecorder(RecordingTarget& target, platform::KeyCapture& capture);
    ~MacroRecorder();
    MacroRecorder(const MacroRecorder&) = delete;
    MacroRecorder& operator=(const MacroRecorder&) = delete;

    // Starts or stops the keyboard capture; the first key after either gets
    // no delay before it. Remembered, the state comes back on activation.
    void SetKeyboardCapture(bool on, bool remember);
    // The mouse is not recorded: the wish is only remembered.
    void SetMouseCapture(bool on, bool remember);
    bool KeyboardCaptureWanted() const { return keyboardCaptureWanted_; }
    bool MouseCaptureWanted() const { return mouseCaptureWanted_; }

    // The program lost or regained the active window. A capture that sees
    // other programs keeps going, so a recording goes on in other windows;
    // one that sees only the program's windows is switched off meanwhile.
    void ApplicationDeactivated();
    void ApplicationActivated();

    // One key event: recorded, given to the key field, or dropped as a
    // repetition of the previous one. True asks the capture to swallow it.
    bool OnHookKey(const platform::HookKeyEvent& event) override;
    // Keys are swallowed while the editor is active and the key field has
    // the focus (but for a Tab that leaves it) or a recording runs.
    bool SwallowsKey(const platform::HookKeyEvent& event) const override;

private:
    bool LeavesKeyField(const platform::HookKeyEvent& event) const;

    struct Key
    {
        QString name;
        std::uint16_t code = 0;
        bool released = false;
        bool pairRelease = false; // a press that brings its own release
    };

    void TakeKey(const Key& key, std::uint32_t time);
    std::uint32_t DelaySince(std::uint32_t time);
    void RecordKey(const Key& key, std::uint32_t delta);
    int RecordedDelay(std::uint32_t delta) const;

    RecordingTarget& target_;
    platform::KeyCapture& capture_;
    bool keyboardCaptureWanted_ = false;
    bool mouseCaptureWanted_ = false;
    std::uint16_t lastCode_ = 0;
    std::uint8_t lastFlags_ = 0;
    bool timingStarted_ = false;
    std::uint32_t lastTime_ = 0;
};

} // namespace j460
