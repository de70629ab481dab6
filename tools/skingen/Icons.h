#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace j460::skingen {

// Line icons drawn on a 24 × 24 grid and scaled into the largest square that
// fits the box, centred. False when there is no icon of that name.
bool DrawIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& ink);
bool IsIcon(const QString& name);

} // namespace j460::skingen
