#pragma once

#include <memory>

namespace j460::platform {

// The desktop's key repeat, in the units the profiles keep: delay 0..3
// (250 ms steps from 250 ms) and speed 0..31 (2.5 to 30 keys a second).
class KeyRepeat
{
public:
    virtual ~KeyRepeat() = default;
    virtual bool Supported() const = 0;
    // -1 when it cannot be read.
    virtual int Delay() const = 0;
    virtual int Speed() const = 0;
    // With save the user's desktop settings keep the value too (GNOME's
    // keyboard settings, where they exist); without, only this session has it.
    // A setting that holds the value already is not written.
    virtual bool SetDelay(int delay, bool save) = 0;
    virtual bool SetSpeed(int speed, bool save) = 0;
};

// The X11 display's key repeat; unsupported without a display.
std::unique_ptr<KeyRepeat> MakeKeyRepeat();

// The conversions between profile units and milliseconds.
int RepeatDelayMs(int delay);
int RepeatIntervalMs(int speed);
int RepeatDelayFromMs(int milliseconds);
int RepeatSpeedFromIntervalMs(int milliseconds);

} // namespace j460::platform
