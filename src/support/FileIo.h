#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <chrono>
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

// A save killed between writing its staged file and the rename leaves a
// complete "<name>.XXXXXX" beside the file. Removes those of the given names
// from the folder: only regular files of this user, and only once they are
// minAge old, so that a save another instance runs right now keeps its copy.
// The number removed.
int RemoveStaleStagedFiles(const QString& folder, const QStringList& names, std::chrono::seconds minAge);
inline constexpr std::chrono::seconds kStagedFileMinAge{10};

} // namespace j460
