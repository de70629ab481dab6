#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace j460 {

// The 16-bit additive checksum every stored file and keyboard region carries:
// the bytes added one by one to a start value, wrapping at 16 bits.
constexpr std::uint16_t AdditiveChecksum16(std::span<const std::uint8_t> bytes, std::uint16_t start)
{
    std::uint16_t sum = start;
    for (std::uint8_t byte : bytes)
        sum = static_cast<std::uint16_t>(sum + byte);
    return sum;
}

// Little-endian 16-bit access, the byte order of everything stored or sent.
constexpr std::uint16_t ReadLe16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

constexpr void WriteLe16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr std::uint32_t ReadLe32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
        | (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

constexpr void WriteLe32(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

} // namespace j460
