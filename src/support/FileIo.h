#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <optional>

namespace j460 {

// Opens the file for reading only when it is a regular file. A FIFO would
// block the open, a device would never end, so both are refused before it.
bool OpenRegularFile(QFile& file);

// The whole file when it is exactly size bytes long; nothing when it is
// missing, unreadable, not a regular file, shorter or longer.
std::optional<QByteArray> ReadExactFile(const QString& path, qint64 size);

// The whole file when it is a regular file of at most maxSize bytes.
std::optional<QByteArray> ReadFileUpTo(const QString& path, qint64 maxSize);

// A file written whole: the bytes go to a temporary file in the same folder,
// which only Commit renames over the old file. Dropped without Commit (a
// failed or interrupted save), it leaves the old file as it was.
class StagedFile
{
public:
    explicit StagedFile(const QString& path) : file_(path) {}
    bool Write(QByteArrayView bytes);
    bool Commit();

private:
    QSaveFile file_;
};

// Writes the file whole through a StagedFile. False when it could not be written.
bool WriteWholeFile(const QString& path, QByteArrayView bytes);

} // namespace j460
