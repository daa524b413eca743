#pragma once
// Constants and byte-order helpers of the flattened message form. The form
// is described in documentation/message-format.md; song files and the
// preferences file are stored in it, so none of these may change within a
// major version.

#include <algorithm>
#include <bit>

#include "SupportDefs.h"

namespace tbx::flat {

inline constexpr char kMagic[4] = {'T', 'B', 'X', 'M'};
inline constexpr uint16 kMajorVersion = 1;
inline constexpr uint16 kMinorVersion = 0;
inline constexpr size_t kHeaderSize = 8;   // magic, major, minor

// The largest flattened message, in bytes. Reading from a stream stops here,
// so a huge or endless file cannot exhaust memory; writing refuses more.
inline constexpr size_t kMaxSize = 64 * 1024 * 1024;
// Levels of nested messages below the outermost one.
inline constexpr int32 kMaxDepth = 64;
inline constexpr size_t kMaxNameLength = 255;

// Field flag bits; a reader refuses any bit it does not know.
inline constexpr uint8 kFlagFixedSize = 0x01;
inline constexpr uint8 kKnownFlags = kFlagFixedSize;

inline uint16 ReadLE16(const char* p)
{
    const auto* b = reinterpret_cast<const uint8*>(p);
    return static_cast<uint16>(b[0] | (b[1] << 8));
}

inline uint32 ReadLE32(const char* p)
{
    const auto* b = reinterpret_cast<const uint8*>(p);
    return static_cast<uint32>(b[0]) | (static_cast<uint32>(b[1]) << 8)
        | (static_cast<uint32>(b[2]) << 16) | (static_cast<uint32>(b[3]) << 24);
}

inline void WriteLE16(char* p, uint16 value)
{
    p[0] = static_cast<char>(value & 0xff);
    p[1] = static_cast<char>(value >> 8);
}

inline void WriteLE32(char* p, uint32 value)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Turns `size` bytes of words of `wordSize` bytes between host order and
// little-endian order (the same operation both ways). A no-op on
// little-endian hosts.
inline void ConvertWords(char* data, size_t size, size_t wordSize)
{
    if constexpr (std::endian::native == std::endian::little)
        return;
    if (wordSize < 2)
        return;
    for (size_t i = 0; i + wordSize <= size; i += wordSize)
        std::reverse(data + i, data + i + wordSize);
}

}   // namespace tbx::flat
