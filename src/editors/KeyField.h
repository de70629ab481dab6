#pragma once

#include "macro/AssignmentRecord.h"

#include <QString>

#include <cstdint>

namespace j460 {

class MacroRecorder;
class TCenterEdit;

// The key field of the combination and key-fire windows: it shows the name
// of the key it holds and, while it has the focus, takes the next key
// pressed anywhere (the recorder hands it over).
class KeyField
{
public:
    KeyField(TCenterEdit* edit, MacroRecorder& recorder);

    TCenterEdit* Edit() const { return edit_; }
    // The event word of the key held; 0 for none.
    std::uint16_t Word() const { return word_; }
    bool HoldsKey() const { return word_ != 0; }

    void Clear();
    // Shows the key of a stored word; a word without a key name holds none.
    void ShowWord(EventWord word);
    // Starts taking keys, with the focus; Stop ends it when it was started.
    void Start();
    void Stop();
    // Shown, taking keys and focused: the next key pressed is its.
    bool TakesKeys() const;
    void Take(const QString& name, std::uint16_t word);

private:
    TCenterEdit* edit_;
    MacroRecorder& recorder_;
    std::uint16_t word_ = 0;
    bool capturing_ = false;
};

} // namespace j460
