#pragma once

// What the fuzz targets share: Qt's application object and a scratch folder
// for the paths that read files by name, in memory where the machine has a
// memory file system: what must go through files then never waits for a disk.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace j460::fuzz {

// Made on first use; timers, queued events and the emulator need one.
// Temporary files of the process go to memory from then on.
void EnsureApplication();

inline QByteArray AsByteArray(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Writes the bytes to a file of that name in the scratch folder; its path.
QString ScratchFile(const QString& name, const QByteArray& bytes);
// The scratch folder, with a trailing slash.
QString ScratchFolder();

} // namespace j460::fuzz
