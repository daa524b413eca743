/*
 * Draws digits from a table of text rows in which '#' is a filled cell. Width and Draw look glyphs
 * up through the same function and both pass over characters that are not digits, so a measured
 * text and a drawn one agree. Above 1x, Draw adds a second pass that softens the stair steps with
 * single device pixels.
 */
#include "PixelFont.h"

#include "Drawing.h"

#include <array>
#include <cstring>

namespace {

using Glyph = std::array<const char*, PixelFont::kHeight>;

// Indexed by the digit's value, so the order must stay 0 to 9. All rows of one glyph must have the
// same length, because the width is taken from the first row alone.
constexpr std::array<Glyph, 10> kDigits{{
    {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."},
    {"..##", ".###", "####", "..##", "..##", "..##", "..##", "..##", "..##"},
    {".####.", "##..##", "....##", "....##", "...##.", "..##..", ".##...", "##....", "######"},
    {".####.", "##..##", "....##", "....##", "..###.", "....##", "....##", "##..##", ".####."},
    {"...###", "..####", ".##.##", "##..##", "##..##", "######", "....##", "....##", "....##"},
    {"######", "##....", "##....", "#####.", "....##", "....##", "....##", "##..##", ".####."},
    {".####.", "##..##", "##....", "#####.", "##..##", "##..##", "##..##", "##..##", ".####."},
    {"######", "....##", "....##", "...##.", "...##.", "..##..", "..##..", "..##..", "..##.."},
    {".####.", "##..##", "##..##", "##..##", ".####.", "##..##", "##..##", "##..##", ".####."},
    {".####.", "##..##", "##..##", "##..##", ".#####", "....##", "....##", "##..##", ".####."},
}};

const Glyph* GlyphFor(char digit)
{
    if (digit < '0' || digit > '9')
        return nullptr;
    return &kDigits[digit - '0'];
}

int GlyphWidth(const Glyph& glyph)
{
    return static_cast<int>(std::strlen(glyph[0]));
}

// Cells outside the glyph count as empty, so callers can ask about neighbours beyond its edge; the
// range tests must stay ahead of the array access.
bool Filled(const Glyph& glyph, int row, int column)
{
    return row >= 0 && row < PixelFont::kHeight && column >= 0 && column < GlyphWidth(glyph)
        && glyph[row][column] == '#';
}

// At a higher density the steps of a glyph's slopes and the corners of its
// counters are filled in a little: an empty cell with filled cells on two
// sides that meet at a corner, and clear on the other two, gets the device
// pixels of the triangle at that corner. At 1x there is nothing to fill.
void FillInnerCorners(Canvas& canvas, const Glyph& glyph, int x, int y, const Colour& colour,
    double alpha)
{
    const int scale = canvas.Scale();
    for (int row = 0; row < PixelFont::kHeight; ++row) {
        for (int column = 0; column < GlyphWidth(glyph); ++column) {
            if (Filled(glyph, row, column))
                continue;
            // At most one of the four corners can match, since the two sides opposite it must be
            // clear. No device pixel is therefore blended twice, which would show when alpha is
            // below 1.
            for (int vertical : {-1, 1}) {
                for (int horizontal : {-1, 1}) {
                    if (!Filled(glyph, row + vertical, column)
                        || !Filled(glyph, row, column + horizontal)
                        || Filled(glyph, row - vertical, column)
                        || Filled(glyph, row, column - horizontal))
                        continue;
                    for (int dy = 0; dy < scale; ++dy) {
                        for (int dx = 0; dx < scale; ++dx) {
                            // Distances from the corner, in cells.
                            const double u = (horizontal < 0 ? dx + 0.5 : scale - dx - 0.5) / scale;
                            const double v = (vertical < 0 ? dy + 0.5 : scale - dy - 0.5) / scale;
                            // Pixel centres strictly inside the triangle are drawn; the small
                            // margin keeps those on its diagonal out despite rounding. At 2x the
                            // sums are 0.5, 1, 1 and 1.5, so one pixel of four is filled; at 3x it
                            // is three of nine.
                            if (u + v < 1 - 1e-9) {
                                draw::BlendDevicePixel(canvas, (x + column) * scale + dx,
                                    (y + row) * scale + dy, colour, alpha);
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

// The gap column goes only between digits: "12" gives 4 + 1 + 6 = 11, and a text without digits
// gives 0.
int PixelFont::Width(std::string_view digits)
{
    int width = 0;
    for (char digit : digits) {
        if (const Glyph* glyph = GlyphFor(digit))
            width += (width > 0 ? 1 : 0) + GlyphWidth(*glyph);
    }
    return width;
}

void PixelFont::Draw(Canvas& canvas, std::string_view digits, int x, int y,
    const Colour& colour, double alpha)
{
    for (char digit : digits) {
        const Glyph* glyph = GlyphFor(digit);
        if (glyph == nullptr)
            continue;
        for (int row = 0; row < kHeight; ++row) {
            for (int column = 0; (*glyph)[row][column] != '\0'; ++column) {
                if ((*glyph)[row][column] == '#')
                    draw::BlendPixel(canvas, x + column, y + row, colour, alpha);
            }
        }
        if (canvas.Scale() > 1)
            FillInnerCorners(canvas, *glyph, x, y, colour, alpha);
        // Moves past the glyph and one empty column, the same gap that Width counts.
        x += GlyphWidth(*glyph) + 1;
    }
}
