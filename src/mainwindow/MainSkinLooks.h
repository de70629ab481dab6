#pragma once

#include "skin/ControlLook.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace j460 {

class TSkin;

// Every control the main window gives a look, in the order they are set.
std::span<const ControlLook> MainControlLooks();
const ControlLook* FindMainControlLook(const QString& name);

// Sets each control's look with an empty caption; "Device Image" becomes a picture.
void ApplyMainControlLooks(TSkin& skin);

// The controls a click is dispatched on, in table order.
const QStringList& MainClickTable();

inline constexpr int kPageButtonCount = 4;
// "Page1".."Page4".
QString PageButtonName(int index);
const QStringList& PageButtonNames();

} // namespace j460
