#pragma once

// What the fuzz targets share: Qt's application object, with temporary
// folders in memory where the machine has a memory file system, so that
// what must go through files never waits for a disk.
#include <QByteArray>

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

} // namespace j460::fuzz
