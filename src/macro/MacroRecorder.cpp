/*
 * Receives key events from a platform capture and names them. It drops repeats of the same key and
 * flags, then either gives a press to the focused key field or records the event through
 * RecordingTarget. Each capture switch resets the timing and repeat state, so the first key after
 * it gets no delay. Delays come from the hook's timestamps, capped at five seconds, or from the
 * fixed delay when both delay flags are set. Language keys record a press and an added release,
 * and recording stops once the list holds 125 rows.
 */
#include "macro/MacroRecorder.h"

#include "macro/AssignmentRecord.h"
#include "support/KeyNames.h"
#include "support/KeyTable.h"

#include <algorithm>

namespace j460 {
namespace {

// Only these flag bits take part in the repeat check against the previous key; the hook's other
// bits are dropped.
constexpr std::uint32_t kKeptHookFlags = kHookFlagExtended | kHookFlagInjected | platform::kHookFlagReleased;
constexpr std::uint32_t kLongestDelay = 5000;
// The delay put between a language key's press and its added release, when delays are kept.
constexpr int kPairedReleaseDelay = 10;
constexpr std::uint32_t kScanTab = 0x0F;
// Fixed delays apply only when both the keep bit and the fixed bit are set.
constexpr std::uint8_t kFixedDelayBits = AssignmentRecord::kKeepDelays | AssignmentRecord::kFixedDelays;

// Language 1 and 2 (Hangul, Hanja): their keys send presses only.
bool IsLanguageKey(std::uint16_t code)
{
    return code == 0x90 || code == 0x91;
}

std::uint16_t WordOf(std::uint16_t code, bool released)
{
    // A code carrying the consumer flag gets the consumer device; Key() keeps only the low 12
    // bits, so the flag itself leaves the word.
    const auto device = (code & kConsumerCodeFlag) ? EventWord::Device::Consumer : EventWord::Device::Keyboard;
    return EventWord::Key(released, device, code).Value();
}

} // namespace

MacroRecorder::MacroRecorder(RecordingTarget& target, platform::KeyCapture& capture)
    : target_(target), capture_(capture)
{
}

MacroRecorder::~MacroRecorder()
{
    // The capture is stopped whatever the remembered state.
    capture_.Stop();
}

void MacroRecorder::SetKeyboardCapture(bool on, bool remember)
{
    // The first key after a switch is taken even if it equals the previous one, and it gets a zero
    // delay.
    lastCode_ = 0;
    lastFlags_ = 0;
    timingStarted_ = false;
    if (remember)
        keyboardCaptureWanted_ = on;
    if (on)
        capture_.Start(*this);
    else
        capture_.Stop();
}

void MacroRecorder::SetMouseCapture(bool on, bool remember)
{
    // No capture starts or stops here.
    if (remember)
        mouseCaptureWanted_ = on;
}

void MacroRecorder::ApplicationDeactivated()
{
    // Passing remember false keeps keyboardCaptureWanted_, which ApplicationActivated restores.
    if (!capture_.SeesOtherPrograms())
        SetKeyboardCapture(false, false);
}

void MacroRecorder::ApplicationActivated()
{
    if (!capture_.SeesOtherPrograms())
        SetKeyboardCapture(keyboardCaptureWanted_, false);
}

bool MacroRecorder::OnHookKey(const platform::HookKeyEvent& event)
{
    // A Tab that leaves the key field is neither recorded nor swallowed, so the window moves the
    // focus.
    if (LeavesKeyField(event))
        return false;
    // Decided before the key field takes the key: a Tab it takes stays its key.
    const bool swallows = SwallowsKey(event);
    const KeyEventName named = KeyNameOfEvent(event.virtualKey, event.scanCode, event.flags);
    const auto flags = static_cast<std::uint8_t>(event.flags & kKeptHookFlags);
    Key key{named.name, named.code, (flags & platform::kHookFlagReleased) != 0, false};
    if (IsLanguageKey(key.code)) {
        // Linux reports the release the keyboard never sends; the press records both.
        if (key.released)
            return swallows;
        // Since no release ever breaks the repeat check, clearing the last code makes every press
        // of a language key count.
        lastCode_ = 0;
        key.pairRelease = true;
    }
    // A held key resends its press with the same code and flags and is dropped. The release
    // differs in its released bit and is taken: A down, A down again (dropped), A up (taken).
    const bool repeatedKeyDown = key.code == lastCode_ && flags == lastFlags_;
    // A key named with code 0 is never taken.
    if (key.code != 0 && !repeatedKeyDown) {
        lastCode_ = key.code;
        lastFlags_ = flags;
        TakeKey(key, event.time);
    }
    return swallows;
}

// Without a way out by Tab, the key field would hold the keyboard's user in the window.
bool MacroRecorder::LeavesKeyField(const platform::HookKeyEvent& event) const
{
    return event.scanCode == kScanTab && target_.KeyFieldFocused() && target_.KeyFieldHoldsKey();
}

bool MacroRecorder::SwallowsKey(const platform::HookKeyEvent& event) const
{
    return target_.EditorActive() && ((target_.KeyFieldFocused() && !LeavesKeyField(event)) || target_.Recording());
}

void MacroRecorder::TakeKey(const Key& key, std::uint32_t time)
{
    // Measured before the branch, so a key given to the key field still moves the time base for
    // the next recorded key.
    const std::uint32_t delta = DelaySince(time);
    if (target_.KeyFieldFocused()) {
        // The key field takes presses only; its releases are ignored.
        if (!key.released)
            target_.KeyFieldTaken(key.name, WordOf(key.code, false));
    } else if (target_.Recording()) {
        RecordKey(key, delta);
    }
}

// The time since the previous key, at most five seconds; 0 for the first key.
std::uint32_t MacroRecorder::DelaySince(std::uint32_t time)
{
    if (!timingStarted_) {
        timingStarted_ = true;
        lastTime_ = time;
    }
    // The unsigned difference spans a timestamp wrap. For example, lastTime_ 0xFFFFFF00 and time
    // 0x100 give 0x200, and a larger gap is cut to 5000.
    const std::uint32_t delta = std::min(time - lastTime_, kLongestDelay);
    lastTime_ = time;
    return delta;
}

void MacroRecorder::RecordKey(const Key& key, std::uint32_t delta)
{
    const bool keepDelays = target_.DelayFlags() & AssignmentRecord::kKeepDelays;
    // A zero delay adds no row, and without the keep bit no delay rows are added at all.
    if (const int delay = RecordedDelay(delta); keepDelays && delay != 0)
        target_.InsertRecordedDelay(delay);
    // The added release follows only when the press row was inserted.
    if (target_.InsertRecordedKey(key.name, WordOf(key.code, key.released)) && key.pairRelease) {
        if (keepDelays)
            target_.InsertRecordedDelay(kPairedReleaseDelay);
        target_.InsertRecordedKey(key.name, WordOf(key.code, true));
    }
    // Checked after every recorded key, so the recording ends as soon as the list reaches the
    // block's room.
    if (target_.RowCount() >= ActionBlock::kMaxEvents)
        target_.StopRecording();
}

int MacroRecorder::RecordedDelay(std::uint32_t delta) const
{
    // A zero delta, as for the first key, stays zero even with fixed delays, so no row is added
    // before it.
    if ((target_.DelayFlags() & kFixedDelayBits) != kFixedDelayBits || delta == 0)
        return static_cast<int>(delta);
    // A fixed delay below 1, such as 0, becomes 1 ms.
    return std::max(target_.FixedDelay(), 1);
}

} // namespace j460
