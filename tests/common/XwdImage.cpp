/*
 * Loads the whole file, takes the picture's layout from the header words, then rebuilds each pixel
 * from its bytes and splits it by the three colour masks. The image is written to only after the
 * size checks have passed, so a false result leaves it as it was.
 */
#include "XwdImage.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The dump's header is a row of big-endian 32-bit words.
uint32_t Word(const std::vector<unsigned char>& data, size_t index)
{
    const unsigned char* p = &data[index * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t Channel(uint32_t value, uint32_t mask)
{
    // A mask without a set bit would keep the loop below running forever.
    if (mask == 0)
        return 0;
    // Moves the field down to bit 0: with mask 0x0000ff00, value 0x00112233 gives 0x22.
    while ((mask & 1) == 0) {
        mask >>= 1;
        value >>= 1;
    }
    return value & mask;
}

}   // namespace

bool ReadXwdImage(const std::string& path, TestImage* image)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
        std::istreambuf_iterator<char>());
    // Words up to index 24 lie within 100 bytes, and a file that could not be opened ends here as
    // empty data.
    if (data.size() < 100)
        return false;
    uint32_t headerSize = Word(data, 0);
    uint32_t width = Word(data, 4);
    uint32_t height = Word(data, 5);
    uint32_t byteOrder = Word(data, 7);
    uint32_t bytesPerPixel = Word(data, 11) / 8;
    uint32_t bytesPerLine = Word(data, 12);
    uint32_t redMask = Word(data, 14);
    uint32_t greenMask = Word(data, 15);
    uint32_t blueMask = Word(data, 16);
    uint32_t colors = Word(data, 19);
    // The pixels follow the header and a colour table of 12 bytes an entry: 100 + 256 * 12 = 3172.
    size_t start = headerSize + static_cast<size_t>(colors) * 12;
    if ((bytesPerPixel != 3 && bytesPerPixel != 4)
        || data.size() < start + static_cast<size_t>(bytesPerLine) * height)
        return false;
    image->width = static_cast<int32_t>(width);
    image->height = static_cast<int32_t>(height);
    image->pixels.assign(static_cast<size_t>(width) * height, 0);
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            const unsigned char* p = &data[start + y * bytesPerLine + x * bytesPerPixel];
            uint32_t value = 0;
            // Byte order 0 has the lowest byte first, so 33 22 11 00 becomes 0x00112233.
            for (uint32_t i = 0; i < bytesPerPixel; i++)
                value = (value << 8) | (byteOrder == 0 ? p[bytesPerPixel - 1 - i] : p[i]);
            image->pixels[static_cast<size_t>(y) * width + x] = 0xff000000u
                | (Channel(value, redMask) << 16) | (Channel(value, greenMask) << 8)
                | Channel(value, blueMask);
        }
    }
    return true;
}
