#pragma once

#include <cstdint>

namespace j460 {

class KeyMatrix;
class ProfileRecord;

// What the keyboard's settings pages read of a model and ask of it, beyond
// what every device answers (its shown page, readiness, assignments). A
// model with such pages hands this out through TClassDevice::PageModel, so
// the window that shows them names no model.
class KeyboardPageModel
{
public:
    // The current profile: its settings, key repeat, colours and remap table.
    virtual const ProfileRecord& ShownProfile() const = 0;
    // Where the listed keys sit and which of them can be reassigned.
    virtual const KeyMatrix& Keys() const = 0;

    // Edits of the current profile's settings, each sent as a live change;
    // the caller refreshes its page.
    virtual void ChooseEffect(int effect) = 0; // of the current key mode; user lighting off
    virtual void SetBrightness(int level) = 0;
    virtual void SetEffectSpeed(int speed) = 0;
    virtual void SetBasicColour(int colour) = 0;
    virtual void SendUserLightingChange() = 0;
    // The current profile's key repeat; the desktop follows, nothing is sent.
    virtual void SetRepeatDelay(int delay) = 0;
    virtual void SetRepeatSpeed(int speed) = 0;

    // The key the assignment menu is about to open for (key list index).
    virtual void SelectKey(int keyIndex) = 0;
    // A key usage for a key in the current mode; a macro key's action is reset.
    virtual bool ChooseKeyUsage(int keyIndex, std::uint16_t code) = 0;
    // After the assignment menu gave a macro key an action: its remap entry is cleared.
    virtual bool KeyActionChosen(int keyIndex) = 0;
    // The keys' colours on the keyboard picture, read anew when asked.
    virtual void ShowKeyColourPreview(bool readAgain) = 0;

protected:
    ~KeyboardPageModel() = default;
};

} // namespace j460
