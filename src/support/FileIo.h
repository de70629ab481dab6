#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace j460 {

// The whole file when it is exactly size bytes long; nothing when it is
// missing, unreadable, shorter or longer.
std::optional<QByteArray> ReadExactFile(const QString& path, qint64 size);

// Writes the file whole through a temporary file in the same folder renamed
// over the old one, so an interrupted save leaves the old file or the new
// one, never a part. False when it could not be written.
bool WriteWholeFile(const QString& path, QByteArrayView bytes);

} // namespace j460
