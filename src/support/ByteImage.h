#pragma once

#include "support/Checksum.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace j460 {

// The base of every record that is stored or sent: a fixed-size byte image,
// read and written through named little-endian accessors of the derived
// record, never through a packed struct.
template <std::size_t N>
class ByteImage
{
public:
    static constexpr std::size_t kSize = N;

    std::span<std::uint8_t, N> Bytes() { return bytes_; }
    std::span<const std::uint8_t, N> Bytes() const { return bytes_; }

    // Fills the image from the front of bytes; false (and unchanged) when too few.
    bool Assign(std::span<const std::uint8_t> bytes)
    {
        if (bytes.size() < N)
            return false;
        std::copy_n(bytes.begin(), N, bytes_.begin());
        return true;
    }

    void Clear() { bytes_.fill(0); }

    bool operator==(const ByteImage&) const = default;

protected:
    std::uint8_t U8(std::size_t offset) const { return bytes_[offset]; }
    void SetU8(std::size_t offset, std::uint8_t value) { bytes_[offset] = value; }
    std::uint16_t U16(std::size_t offset) const { return ReadLe16(&bytes_[offset]); }
    void SetU16(std::size_t offset, std::uint16_t value) { WriteLe16(&bytes_[offset], value); }
    std::uint32_t U32(std::size_t offset) const { return ReadLe32(&bytes_[offset]); }
    void SetU32(std::size_t offset, std::uint32_t value) { WriteLe32(&bytes_[offset], value); }
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    void SetI32(std::size_t offset, std::int32_t value) { SetU32(offset, static_cast<std::uint32_t>(value)); }

    template <std::size_t M>
    std::span<const std::uint8_t, M> Slice(std::size_t offset) const
    {
        return std::span<const std::uint8_t, M>(bytes_.data() + offset, M);
    }
    template <std::size_t M>
    std::span<std::uint8_t, M> Slice(std::size_t offset)
    {
        return std::span<std::uint8_t, M>(bytes_.data() + offset, M);
    }

private:
    std::array<std::uint8_t, N> bytes_{};
};

} // namespace j460
