#pragma once
// Fonts: a family, a style and a size, found through fontconfig. The
// program's family "Swis721 BT" is mapped by the program's own fontconfig
// rules to an installed Swiss sans (Nimbus Sans, then Liberation Sans, then
// DejaVu Sans). One point is one pixel, as on the original platform.

#include <memory>
#include <string>

#include "InterfaceDefs.h"
#include "SupportDefs.h"

#define B_FONT_FAMILY_LENGTH 63
#define B_FONT_STYLE_LENGTH 63
typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
typedef char font_style[B_FONT_STYLE_LENGTH + 1];

// Which properties BView::SetFont copies.
enum : uint32 {
    B_FONT_FAMILY_AND_STYLE = 0x0001,
    B_FONT_SIZE = 0x0002,
    B_FONT_SHEAR = 0x0004,
    B_FONT_ROTATION = 0x0008,
    B_FONT_SPACING = 0x0010,
    B_FONT_ENCODING = 0x0020,
    B_FONT_FACE = 0x0040,
    B_FONT_FLAGS = 0x0080,
    B_FONT_ALL = 0x00ff,
};

// Face bits.
enum : uint16 {
    B_ITALIC_FACE = 0x0001,
    B_UNDERSCORE_FACE = 0x0002,
    B_NEGATIVE_FACE = 0x0004,
    B_OUTLINED_FACE = 0x0008,
    B_STRIKEOUT_FACE = 0x0010,
    B_BOLD_FACE = 0x0020,
    B_REGULAR_FACE = 0x0040,
};

enum : uint8 { B_CHAR_SPACING = 0, B_STRING_SPACING = 1, B_BITMAP_SPACING = 2, B_FIXED_SPACING = 3 };

struct font_height {
    float ascent;
    float descent;
    float leading;
};

// Extra advance after every glyph (nonspace) and after every space.
struct escapement_delta {
    float nonspace;
    float space;
};

class FontFace;
class FontFallback;

class BFont {
public:
    // The plain font (Swis721 BT Roman 10).
    BFont();
    BFont(const BFont& other);
    explicit BFont(const BFont* other);
    BFont& operator=(const BFont& other);
    ~BFont();

    // Any family is accepted: fontconfig substitutes an installed one for a
    // family it does not have. B_BAD_VALUE for a null or empty family (the
    // font is then unchanged). A null style means the family's regular one;
    // the style's words "Bold", "Italic"/"Oblique" and "Light" pick weight
    // and slant, anything else ("Roman", "Regular") the regular face.
    // Shear, rotation, spacing and flags are kept but do not change drawing.
    status_t SetFamilyAndStyle(const char* family, const char* style);
    void GetFamilyAndStyle(font_family* family, font_style* style) const;

    void SetSize(float size);   // pixels; clamped to 0.1..10000
    float Size() const { return fSize; }
    void SetFace(uint16 face);   // B_BOLD_FACE / B_ITALIC_FACE pick a style
    uint16 Face() const { return fFace; }
    void SetShear(float degrees) { fShear = degrees; }
    float Shear() const { return fShear; }
    void SetRotation(float degrees) { fRotation = degrees; }
    float Rotation() const { return fRotation; }
    void SetSpacing(uint8 spacing) { fSpacing = spacing; }
    uint8 Spacing() const { return fSpacing; }
    void SetFlags(uint32 flags) { fFlags = flags; }
    uint32 Flags() const { return fFlags; }

    // Widths in pixels of UTF-8 text as DrawString advances it, each
    // character in the installed face that has it.
    float StringWidth(const char* utf8) const;
    float StringWidth(const char* utf8, int32 length) const;
    void GetHeight(font_height* height) const;

    // Shortens the text so that StringWidth(result) <= width, putting "…"
    // where text was taken out; B_TRUNCATE_SMART behaves as B_TRUNCATE_MIDDLE.
    // Text that fits is left unchanged; cuts fall between whole UTF-8
    // characters. When not even "…" fits the result is empty.
    void TruncateString(std::string* inOut, uint32 mode, float width) const;

    // Copies the properties selected by mask (B_FONT_* bits) from other.
    void CopyProperties(const BFont& other, uint32 mask);

    bool operator==(const BFont& other) const;
    bool operator!=(const BFont& other) const { return !(*this == other); }

    // The installed face fontconfig chose for family, style and face bits;
    // never null. Shared: the same face serves every BFont asking for it.
    std::shared_ptr<const FontFace> ResolvedFace() const;
    // That face with the faces drawing the characters it lacks; never null.
    std::shared_ptr<const FontFallback> ResolvedFallback() const;

private:

    std::string fFamily;
    std::string fStyle;
    float fSize = 10.0f;
    uint16 fFace = B_REGULAR_FACE;
    float fShear = 90.0f;
    float fRotation = 0.0f;
    uint8 fSpacing = B_BITMAP_SPACING;
    uint32 fFlags = 0;
};

extern const BFont* be_plain_font;   // Swis721 BT Roman 10
extern const BFont* be_bold_font;    // Swis721 BT Bold 12
extern const BFont* be_fixed_font;   // Courier10 BT Roman 10, a monospaced face
