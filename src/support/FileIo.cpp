/*
 * Reads and writes whole files. Reads open only regular, non-sequential files and take a file
 * whole only when both its reported size and the bytes actually read fall within the given bounds.
 * Writes go through StagedFile, which is opened on the first Write and kept only on Commit.
 * RemoveStaleStagedFiles deletes leftover staged copies named "<name>." plus six ASCII letters or
 * digits, owned by the effective user and older than a given age.
 */
#include "support/FileIo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace j460 {

bool OpenRegularFile(QFile& file)
{
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // The name may have been swapped for something else since the check.
    if (!file.isSequential())
        return true;
    file.close();
    return false;
}

namespace {

// The whole file, when its size lies within minSize..maxSize.
std::optional<QByteArray> ReadBounded(const QString& path, qint64 minSize, qint64 maxSize)
{
    QFile file(path);
    if (!OpenRegularFile(file) || file.size() < minSize || file.size() > maxSize)
        return std::nullopt;
    QByteArray bytes = file.read(file.size());
    // A short read, or a file that grew past its reported size so the read is not at its end, is
    // refused; ReadExactFile(path, 512) takes only 512-byte files.
    if (bytes.size() < minSize || !file.atEnd())
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> ReadExactFile(const QString& path, qint64 size)
{
    return ReadBounded(path, size, size);
}

std::optional<QByteArray> ReadFileUpTo(const QString& path, qint64 maxSize)
{
    return ReadBounded(path, 0, maxSize);
}

bool StagedFile::Write(QByteArrayView bytes)
{
    // The file is opened only on the first Write, so later Writes append to it.
    if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly))
        return false;
    if (file_.write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    file_.cancelWriting();
    return false;
}

bool StagedFile::Commit()
{
    // Commit without any Write fails, since the file was never opened.
    return file_.isOpen() && file_.commit();
}

namespace {

// "<name>." and the six letters or digits a staged file's name ends with.
bool IsStagedCopyOf(const QString& candidate, const QStringList& names)
{
    constexpr int kRandomPart = 6;
    const QStringView tail = QStringView(candidate).right(kRandomPart + 1);
    if (candidate.size() <= kRandomPart + 1 || tail.front() != u'.')
        return false;
    for (const QChar c : tail.mid(1)) {
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    }
    // With names {"keys.dat"}, "keys.dat.a1B2c3" matches and "keys.dat.a1-2c3" does not.
    return names.contains(candidate.chopped(kRandomPart + 1));
}

} // namespace

int RemoveStaleStagedFiles(const QString& folder, const QStringList& names, std::chrono::seconds minAge)
{
    // Only files modified strictly before now minus minAge are removed; removals that fail are not
    // counted.
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-minAge.count());
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (IsStagedCopyOf(entry.fileName(), names) && entry.ownerId() == geteuid()
            && entry.lastModified().toUTC() < staleBefore && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes)
{
    StagedFile file(path);
    // With zero bytes, Write still opens the file, so Commit is reached.
    return file.Write(bytes) && file.Commit();
}

} // namespace j460
