#pragma once
// PNG pictures in and out, as non-premultiplied B_RGBA32 pixels (bytes B, G,
// R, A; rows tightly packed: bytesPerRow = width * 4).

#include <string>
#include <vector>

#include "SupportDefs.h"

struct RgbaImage {
    int32 width = 0;
    int32 height = 0;
    std::vector<uint8> pixels;   // width * height * 4 bytes

    int32 BytesPerRow() const { return width * 4; }
};

namespace PngCodec {

// B_BAD_DATA when the bytes are not a PNG picture; B_NO_MEMORY when the
// picture is too large to decode.
[[nodiscard]] status_t Decode(const void* data, size_t size, RgbaImage* image);
// Encodes pixels laid out with bytesPerRow bytes a row.
[[nodiscard]] status_t Encode(const uint8* pixels, int32 width, int32 height, int32 bytesPerRow,
    std::vector<uint8>* png);
// Writes the file atomically (a temporary next to it, then renamed), so a
// failed write never leaves a truncated picture behind.
[[nodiscard]] status_t Save(const std::string& path, const uint8* pixels, int32 width, int32 height,
    int32 bytesPerRow);
[[nodiscard]] status_t Load(const std::string& path, RgbaImage* image);

}   // namespace PngCodec
