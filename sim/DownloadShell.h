#pragma once

#include <QString>
#include <QStringList>

namespace j460::sim {

class Keyboard;

// Shell commands of the keyboard's loader: "loader" shows its state,
// "loader-fault <knob> <number>" sets one of its fault knobs.
QString ShowLoader(Keyboard& keyboard, const QStringList& arguments);
QString SetLoaderFault(Keyboard& keyboard, const QStringList& arguments);

} // namespace j460::sim
