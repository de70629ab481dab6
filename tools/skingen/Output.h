#pragma once

#include "Looks.h"
#include "SkinSource.h"

#include <QString>

namespace j460::skingen {

// The "BUTTONPOS" value of a control: name, flags, rectangle, then the slant
// or the caption rectangle when they differ from the defaults; a control that
// takes no clicks gets a slant that leaves nothing of it to hit or draw.
QString ControlLineText(const ControlSpec& control);

// What is wrong with a source that parsed (unknown kinds, controls outside
// the window, ...); empty when it can be written.
QString CheckSkin(const SkinSpec& skin);

// Writes the INI and pictures into skinFolder and the tray icons into
// iconFolder; false with a reason on standard error when a file fails.
bool WriteSkin(const SkinSpec& skin, const PaintContext& context, const QString& skinFolder, const QString& iconFolder);

bool WritePreview(const SkinSpec& skin, const PaintContext& context, const QString& path);

} // namespace j460::skingen
