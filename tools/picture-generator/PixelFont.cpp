#include "PixelFont.h"

#include "Drawing.h"

#include <array>
#include <cstring>

namespace {

using Glyph = std::array<const char*, PixelFont::kHeight>;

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

}  // namespace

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
        x += GlyphWidth(*glyph) + 1;
    }
}
