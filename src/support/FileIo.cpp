#include "support/FileIo.h"

#include <QFile>

namespace j460 {

std::optional<QByteArray> ReadExactFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

bool StagedFile::Write(QByteArrayView bytes)
{
    if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly))
        return false;
    if (file_.write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    file_.cancelWriting();
    return false;
}

bool StagedFile::Commit()
{
    return file_.isOpen() && file_.commit();
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes)
{
    StagedFile file(path);
    return file.Write(bytes) && file.Commit();
}

} // namespace j460
