#pragma once

#include "support/ByteImage.h"

#include <QString>

#include <cstdint>

namespace j460 {

// One macro event: a press, a release or a delay.
class EventWord
{
public:
    enum class Type { Press, Release, Invalid, Delay };
    enum class Device { Keyboard, Consumer, Mouse, Invalid };

    static constexpr std::uint16_t kMaxDelayMs = 0x3FFF;

    constexpr EventWord() = default;
    constexpr explicit EventWord(std::uint16_t value) : value_(value) {}

    static constexpr EventWord Delay(std::uint16_t milliseconds)
    {
        return EventWord(static_cast<std::uint16_t>(0xC000 | (milliseconds & kMaxDelayMs)));
    }
    static constexpr EventWord Key(bool release, Device device, std::uint16_t code)
    {
        return EventWord(static_cast<std::uint16_t>((release ? 0x4000 : 0x0000) | (static_cast<unsigned>(device) << 12)
                                                    | (code & 0x0FFF)));
    }

    constexpr std::uint16_t Value() const { return value_; }
    constexpr Type Kind() const { return static_cast<Type>(value_ >> 14); }
    constexpr std::uint16_t DelayMs() const { return value_ & kMaxDelayMs; }
    constexpr Device Source() const { return static_cast<Device>((value_ >> 12) & 0x3); }
    // The usage code of a key, or the button bit of a mouse event.
    constexpr std::uint16_t Code() const { return value_ & 0x0FFF; }

    constexpr bool operator==(const EventWord&) const = default;

private:
    std::uint16_t value_ = 0;
};

// What a macro key does on the keyboard: kind, action code, repeat byte and
// up to 125 events.
class ActionBlock : public ByteImage<254>
{
public:
    static constexpr int kMaxEvents = 125;
    static constexpr std::uint8_t kKindMask = 0x0F;
    static constexpr std::uint8_t kRepeatUntilPressedBit = 0x80;
    static constexpr std::uint8_t kMacroKind = 8;

    std::uint8_t KindByte() const { return U8(0); }
    void SetKindByte(std::uint8_t kind) { SetU8(0, kind); }
    std::uint8_t Kind() const { return KindByte() & kKindMask; }
    bool RepeatsUntilPressed() const { return KindByte() & kRepeatUntilPressedBit; }
    // The kind without the repeat flag, as templates and the keyboard compare it.
    std::uint8_t KindWithoutRepeatFlag() const { return KindByte() & ~kRepeatUntilPressedBit; }
    bool IsMacro() const { return KindWithoutRepeatFlag() == kMacroKind; }
    std::uint8_t ActionCode() const { return U8(1); }
    void SetActionCode(std::uint8_t code) { SetU8(1, code); }
    std::uint8_t RepeatByte() const { return U8(2); }
    void SetRepeatByte(std::uint8_t repeat) { SetU8(2, repeat); }
    // The stored count as it is, possibly beyond the block's room.
    std::uint8_t EventCountByte() const { return U8(3); }
    // The events the block really holds: never more than its room.
    int EventCount() const { return std::min<int>(EventCountByte(), kMaxEvents); }
    void SetEventCount(int count) { SetU8(3, static_cast<std::uint8_t>(std::clamp(count, 0, kMaxEvents))); }
    // A count beyond the block's room, from a file or the keyboard, is cut to
    // it: nothing shows, stores or sends more events than the block holds.
    // True when the count was cut.
    bool CutEventCountToRoom()
    {
        const bool beyond = EventCountByte() > kMaxEvents;
        SetEventCount(EventCount());
        return beyond;
    }
    EventWord Event(int index) const { return EventWord(U16(EventOffset(index))); }
    void SetEvent(int index, EventWord event) { SetU16(EventOffset(index), event.Value()); }

    // Same events in the same number; kind, action code and repeat byte do not count.
    bool SameContent(const ActionBlock& other) const;

    // The block the key-assignment menu gives a macro entry.
    static ActionBlock DefaultMacroBlock();

private:
    static std::size_t EventOffset(int index) { return 4 + 2 * static_cast<std::size_t>(index); }
};
static_assert(sizeof(ActionBlock) == 254);

// A macro key's assignment, a stored macro and a ".macro" file's content:
// name and playback settings for the computer, then the block for the keyboard.
class AssignmentRecord : public ByteImage<300>
{
public:
    static constexpr int kMaxNameLength = 15;
    static constexpr std::size_t kBlockOffset = 46;
    // Name and playback settings: the part that stays on the computer.
    static constexpr std::size_t kHeaderSize = kBlockOffset;
    static constexpr std::size_t kPlaybackOffset = 32;

    enum DelayFlag : std::uint8_t {
        kKeepDelays = 0x01,
        kFixedDelays = 0x02,
        kInsertAfter = 0x04,
    };

    static AssignmentRecord Default();

    QString Name() const;
    // The first 15 characters, zero-padded.
    void SetName(const QString& name);
    bool NameTerminated() const { return U16(2 * kMaxNameLength) == 0; }
    void TerminateName() { SetU16(2 * kMaxNameLength, 0); }

    std::uint8_t RepeatCount() const { return U8(32); }
    void SetRepeatCount(std::uint8_t count) { SetU8(32, count); }
    std::uint8_t DelayFlags() const { return U8(33); }
    void SetDelayFlags(std::uint8_t flags) { SetU8(33, flags); }
    std::int32_t FixedDelay() const { return I32(34); }
    void SetFixedDelay(std::int32_t milliseconds) { SetI32(34, milliseconds); }
    bool RepeatTimes() const { return U8(38) == 1; }
    bool RepeatUntilPress() const { return U8(39) == 1; }
    bool RepeatUntilRelease() const { return U8(40) == 1; }
    // Exactly one repeat mode is set.
    void SetRepeatMode(bool times, bool untilPress, bool untilRelease);
    bool SingleKey() const { return U8(41) == 1; }
    void SetSingleKey(bool on) { SetU8(41, on ? 1 : 0); }
    // Ctrl, Shift, Alt, Win in this order.
    bool Modifier(int index) const { return U8(42 + static_cast<std::size_t>(index)) == 1; }
    void SetModifier(int index, bool on) { SetU8(42 + static_cast<std::size_t>(index), on ? 1 : 0); }

    ActionBlock Block() const;
    void SetBlock(const ActionBlock& block);
    // The block's event count cut to its room; true when it was beyond.
    bool CutEventCountToRoom();

    // Copies name and playback settings from another record.
    void CopyHeaderFrom(const AssignmentRecord& other);
    // Copies the playback settings (bytes 32..45) from another record.
    void CopyPlaybackFrom(const AssignmentRecord& other);
    void ClearHeaderBytes(std::size_t count);
};
static_assert(sizeof(AssignmentRecord) == 300);

} // namespace j460
