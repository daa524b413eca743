/*
 * Describes a font by names and numbers and measures text with it. A BFont holds no loaded face:
 * each measurement asks the shared FontLibrary by family and style, so setters have nothing to
 * invalidate. SetFamilyAndStyle derives the face bits from the style name, and SetFace derives the
 * style name from the bits, which keeps the two in step. TruncateString builds on StringWidth,
 * trying shortened versions of a text until it has the longest that fits.
 */
#include "Font.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "FontFace.h"
#include "FontFallback.h"
#include "FontLibrary.h"

namespace {

constexpr const char* kEllipsis = "\xe2\x80\xa6";

BFont MakeFont(const char* family, const char* style, float size)
{
    BFont font;
    font.SetFamilyAndStyle(family, style);
    font.SetSize(size);
    return font;
}

const BFont sPlainFont = MakeFont("Swis721 BT", "Roman", 10);
const BFont sBoldFont = MakeFont("Swis721 BT", "Bold", 12);
const BFont sFixedFont = MakeFont("Courier10 BT", "Roman", 10);

// Byte offsets where UTF-8 characters start, plus the end.
std::vector<size_t> CharacterStarts(const std::string& text)
{
    // Continuation bytes have the form 10xxxxxx and are skipped. The bytes 61 c3 a9 give 0, 1 and
    // the end, 3: two characters, three entries. The end entry lets callers cut after the last
    // character.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); i++)
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

void CopyName(char* out, const std::string& name)
{
    // Longer names are cut to 63 bytes, which leaves room for the closing zero in the 64-byte name
    // types.
    size_t n = std::min(name.size(), static_cast<size_t>(B_FONT_FAMILY_LENGTH));
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

}   // namespace

// These pointers are set to constant addresses before any constructor runs, so they are never
// null, but the fonts behind them are filled in only during start-up.
const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;

// The plain font's properties, without reading the plain font object, so
// that fonts made during start-up do not depend on the order in which
// globals are built.
BFont::BFont()
    : fFamily("Swis721 BT"), fStyle("Roman")
{
}

BFont::BFont(const BFont& other) = default;

BFont::BFont(const BFont* other)
    : fFamily("Swis721 BT"), fStyle("Roman")
{
    // A null source leaves the plain font's values in place.
    if (other != nullptr)
        *this = *other;
}

BFont& BFont::operator=(const BFont& other) = default;
BFont::~BFont() = default;

status_t BFont::SetFamilyAndStyle(const char* family, const char* style)
{
    if (family == nullptr || family[0] == '\0')
        return B_BAD_VALUE;
    fFamily = family;
    fStyle = style != nullptr ? style : "Roman";
    std::string lower = fStyle;
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 0x7f would be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The bits are built anew from the style's words, so "Bold Oblique" sets bold and italic, and
    // bits such as underscore from an earlier SetFace are dropped.
    fFace = 0;
    if (lower.find("bold") != std::string::npos)
        fFace |= B_BOLD_FACE;
    if (lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos)
        fFace |= B_ITALIC_FACE;
    if (fFace == 0)
        fFace = B_REGULAR_FACE;
    return B_OK;
}

void BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
    if (family != nullptr)
        CopyName(*family, fFamily);
    if (style != nullptr)
        CopyName(*style, fStyle);
}

void BFont::SetSize(float size)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up at
    // 0.1.
    if (!(size >= 0.1f))
        size = 0.1f;
    fSize = std::min(size, 10000.0f);
}

void BFont::SetFace(uint16 face)
{
    // Unchanged bits keep the exact style name: "Light" counts as regular, and setting the regular
    // face again leaves it "Light". A real change replaces the name with one of the four below.
    if (face == fFace)
        return;
    bool bold = face & B_BOLD_FACE;
    bool italic = face & B_ITALIC_FACE;
    fStyle = bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Roman";
    fFace = face;
}

std::shared_ptr<const FontFace> BFont::ResolvedFace() const
{
    return FontLibrary::Default().Face(fFamily, fStyle);
}

std::shared_ptr<const FontFallback> BFont::ResolvedFallback() const
{
    return FontLibrary::Default().Fallback(fFamily, fStyle);
}

float BFont::StringWidth(const char* utf8) const
{
    if (utf8 == nullptr)
        return 0;
    return StringWidth(utf8, static_cast<int32>(std::strlen(utf8)));
}

float BFont::StringWidth(const char* utf8, int32 length) const
{
    if (utf8 == nullptr || length <= 0)
        return 0;
    // `length` counts bytes, not characters.
    return static_cast<float>(ResolvedFallback()->Advance(utf8, length, fSize));
}

void BFont::GetHeight(font_height* height) const
{
    if (height == nullptr)
        return;
    // The metrics come from the main face alone, without the fallback faces that StringWidth also
    // uses.
    FontFace::Metrics m = ResolvedFace()->GetMetrics(fSize);
    *height = {m.ascent, m.descent, m.leading};
}

void BFont::TruncateString(std::string* inOut, uint32 mode, float width) const
{
    if (inOut == nullptr || StringWidth(inOut->c_str(), static_cast<int32>(inOut->size())) <= width)
        return;
    const std::string text = *inOut;
    const std::vector<size_t> starts = CharacterStarts(text);
    const int32 characters = static_cast<int32>(starts.size()) - 1;

    // Keeping `kept` characters of the original around the ellipsis.
    auto candidate = [&](int32 kept) {
        int32 head, tail;
        switch (mode) {
            case B_TRUNCATE_BEGINNING: head = 0; tail = kept; break;
            case B_TRUNCATE_END: head = kept; tail = 0; break;
            // An odd count gives the extra character to the head: 5 kept become 3 in front and 2
            // behind.
            default: head = (kept + 1) / 2; tail = kept / 2; break;
        }
        // With no tail the second index is the end entry, so substr returns an empty string.
        return text.substr(0, starts[head]) + kEllipsis + text.substr(starts[characters - tail]);
    };
    auto fits = [&](const std::string& s) {
        return StringWidth(s.c_str(), static_cast<int32>(s.size())) <= width;
    };

    // Widths grow with the characters kept, so search the largest that fits.
    int32 low = 0, high = characters - 1;
    if (!fits(candidate(0))) {
        inOut->clear();
        return;
    }
    while (low < high) {
        // Inside the loop `low` is known to fit and anything above `high` is not. Rounding up is
        // needed to finish: with 3 and 4, rounding down would try 3 again and again.
        int32 middle = (low + high + 1) / 2;
        if (fits(candidate(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    *inOut = candidate(low);
}

void BFont::CopyProperties(const BFont& other, uint32 mask)
{
    if (mask & B_FONT_FAMILY_AND_STYLE) {
        fFamily = other.fFamily;
        fStyle = other.fStyle;
        fFace = other.fFace;
    }
    if (mask & B_FONT_SIZE)
        fSize = other.fSize;
    if (mask & B_FONT_SHEAR)
        fShear = other.fShear;
    if (mask & B_FONT_ROTATION)
        fRotation = other.fRotation;
    if (mask & B_FONT_SPACING)
        fSpacing = other.fSpacing;
    // When family and style were copied too, the bits already agree and SetFace returns at once,
    // keeping the copied style name. With this bit alone, the family stays and only the style
    // changes.
    if (mask & B_FONT_FACE)
        SetFace(other.fFace);
    if (mask & B_FONT_FLAGS)
        fFlags = other.fFlags;
}

bool BFont::operator==(const BFont& other) const
{
    // Names are compared as text, so "Roman" and "Regular" differ even with equal face bits.
    return fFamily == other.fFamily && fStyle == other.fStyle && fSize == other.fSize
        && fFace == other.fFace && fShear == other.fShear && fRotation == other.fRotation
        && fSpacing == other.fSpacing && fFlags == other.fFlags;
}
