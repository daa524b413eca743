#pragma once
// One installed font file as Cairo draws it, with its scaled fonts per size
// and the text layout BFont and the Painter share, so that a string is as
// wide when drawn as when measured. Thread-safe.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "CairoPtr.h"
#include "SupportDefs.h"

struct escapement_delta;

class FontFace {
public:
    // Takes over the references to the Cairo faces. smallText draws the
    // sizes TextRendering::ForSize asks the autohinter for; null: face does.
    FontFace(CairoFontFacePtr face, std::string family, std::string style, std::string file,
        CairoFontFacePtr smallText = nullptr);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The face of a pattern fontconfig matched (and prepared for rendering).
    static std::unique_ptr<FontFace> FromPattern(FcPattern* matched);

    // The text as Cairo accepts it: every byte that does not start a
    // well-formed UTF-8 sequence becomes U+FFFD; a NUL ends the text.
    static std::string ValidUtf8(const char* text, int32 length);

    // What fontconfig chose: the installed family, style and file.
    const std::string& Family() const { return fFamily; }
    const std::string& Style() const { return fStyle; }
    const std::string& File() const { return fFile; }

    // Owned by this face; valid while it lives. Rendered as
    // TextRendering::ForSize(size) says.
    cairo_scaled_font_t* ScaledFont(float size) const;

    struct Run {
        std::vector<cairo_glyph_t> glyphs;   // pen starting at (0, 0)
        double advance = 0;
    };
    // Lays out UTF-8 text in this face alone (bytes that are not UTF-8 show
    // as U+FFFD; characters the face lacks as its glyph 0).
    Run Layout(const char* utf8, int32 length, float size, const escapement_delta* delta) const;

    struct Metrics {
        float ascent, descent, leading;
    };
    Metrics GetMetrics(float size) const;

private:
    CairoFontFacePtr fFace;
    CairoFontFacePtr fSmallText;
    std::string fFamily;
    std::string fStyle;
    std::string fFile;
    mutable std::mutex fLock;
    mutable std::map<float, CairoScaledFontPtr> fScaled;
};
