#pragma once

#include <QString>

namespace j460::sim {

class Keyboard;

// One line typed at j460-sim's prompt, carried out on the keyboard; the text
// to print back. "quit" sets quit.
QString RunShellCommand(Keyboard& keyboard, const QString& line, bool& quit);

} // namespace j460::sim
