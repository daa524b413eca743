#pragma once
// A pixel buffer to draw into with a Painter and to read back, for tests.

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <Painter.h>

class PixelCanvas {
public:
    // width and height count device pixels; the target says `scale` of
    // them a side make a logical pixel.
    PixelCanvas(int32 width, int32 height, rgb_color fill = {255, 255, 255, 255}, color_space space = B_RGBA32,
        int32 scale = 1);

    PixelTarget Target();
    rgb_color At(int32 x, int32 y) const;
    void Put(int32 x, int32 y, rgb_color c);
    int32 Width() const { return fWidth; }
    int32 Height() const { return fHeight; }
    int32 Scale() const { return fScale; }

    // Pixels that differ from the fill colour given at construction.
    std::set<std::pair<int32, int32>> Changed() const;
    int32 CountChanged() const { return static_cast<int32>(Changed().size()); }
    int32 Count(rgb_color c) const;
    // The bounding box of the changed pixels, or an invalid BRect.
    BRect ChangedFrame() const;
    // The changed pixels as rows of '#' and '.', over the given box.
    std::string Picture(int32 left, int32 top, int32 right, int32 bottom) const;
    void Reset();

    std::vector<uint8>& Bytes() { return fBytes; }
    int32 BytesPerRow() const { return fWidth * 4; }

private:
    int32 fWidth;
    int32 fHeight;
    rgb_color fFill;
    color_space fSpace;
    int32 fScale;
    std::vector<uint8> fBytes;
};

inline constexpr rgb_color kWhite = {255, 255, 255, 255};
inline constexpr rgb_color kBlack = {0, 0, 0, 255};
inline constexpr rgb_color kRed = {255, 0, 0, 255};
inline constexpr rgb_color kBlue = {0, 0, 255, 255};

std::string ToString(rgb_color c);

// Readable failures in GoogleTest.
void PrintTo(const rgb_color& c, std::ostream* os);
void PrintTo(const BRect& r, std::ostream* os);
