#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace j460::sim {

class Keyboard;

// One line typed at j460-sim's prompt, carried out on the keyboard; the text
// to print back. "quit" sets quit.
QString RunShellCommand(Keyboard& keyboard, const QString& line, bool& quit);

// The shell's standard input as it arrives: one read may bring several
// lines, or part of one.
class ShellInput
{
public:
    // Every line the bytes complete, without its line end, in order.
    QStringList Feed(QByteArrayView bytes);
    // At the end of the input: the last line when it had no line end.
    QString Finish();

private:
    QByteArray pending_;
};

} // namespace j460::sim
