#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace j460::platform {

// The keysyms that type a text, one per character in order: line breaks
// ("\r\n" too) and tabs as Return and Tab, Latin-1 characters as their own
// keysyms, every other character as its Unicode keysym; control characters
// type nothing and are left out.
std::vector<std::uint32_t> KeysymsOfText(const QString& text);

} // namespace j460::platform
