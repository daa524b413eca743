/*
 * Wraps one fontconfig match as a Cairo font that lays out UTF-8 text and reports its metrics.
 * FromPattern makes two Cairo faces from the match, the plain one and an autohinted one, and
 * ScaledFont picks between them by size. Layout first repairs the text with ValidUtf8, then has
 * Cairo turn it into glyphs, and last adds any extra spacing. Layout and GetMetrics share the
 * scaled fonts, which are kept per size behind a lock.
 */
#include "FontFace.h"

#include <cmath>

#include <cairo-ft.h>

#include "Font.h"
#include "TextRendering.h"

namespace {

std::string PatternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return std::string();
    // The string belongs to the pattern, so it is copied out. A missing property gives an empty
    // string.
    return reinterpret_cast<const char*>(value);
}

// The autohinter is chosen through the face's pattern; Cairo's font
// options have no say in it.
CairoFontFacePtr AutohintedFace(FcPattern* matched)
{
    // Changes a duplicate, since the caller's pattern also serves the plain face.
    FcPattern* pattern = FcPatternDuplicate(matched);
    if (pattern == nullptr)
        return nullptr;
    // Adding appends to the values already there and readers take the first one, so the old value
    // has to go before the new one can count.
    FcPatternDel(pattern, FC_AUTOHINT);
    FcPatternAddBool(pattern, FC_AUTOHINT, FcTrue);
    FcPatternDel(pattern, FC_HINTING);
    FcPatternAddBool(pattern, FC_HINTING, FcTrue);
    CairoFontFacePtr face(cairo_ft_font_face_create_for_pattern(pattern));
    FcPatternDestroy(pattern);
    return face;
}

}   // namespace

FontFace::FontFace(CairoFontFacePtr face, std::string family, std::string style, std::string file,
    CairoFontFacePtr smallText)
    : fFace(std::move(face)), fSmallText(std::move(smallText)), fFamily(std::move(family)),
      fStyle(std::move(style)), fFile(std::move(file))
{
}

std::unique_ptr<FontFace> FontFace::FromPattern(FcPattern* matched)
{
    CairoFontFacePtr face(cairo_ft_font_face_create_for_pattern(matched));
    return std::make_unique<FontFace>(std::move(face), PatternString(matched, FC_FAMILY),
        PatternString(matched, FC_STYLE), PatternString(matched, FC_FILE), AutohintedFace(matched));
}

// Cairo rejects a whole string that is not UTF-8, so the faulty bytes are
// replaced rather than the string dropped.
std::string FontFace::ValidUtf8(const char* text, int32 length)
{
    static const char kReplacement[] = "\xef\xbf\xbd";
    std::string out;
    out.reserve(static_cast<size_t>(length));
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int32 i = 0;
    while (i < length) {
        unsigned char c = s[i];
        // Reads the sequence length from the lead byte: 0xe2 shifted right by 4 is 0xe, so 3
        // bytes. A stray continuation byte gives 0 and is treated as faulty.
        int32 n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        // Checked before the following bytes are read, so a sequence cut off at the end does not
        // lead past the text.
        bool ok = n > 0 && i + n <= length;
        for (int32 k = 1; ok && k < n; k++)
            ok = (s[i + k] & 0xc0) == 0x80;
        if (ok && n > 1) {
            // The shifted mask keeps the lead byte's payload: for 3 bytes it is 0x0f. The bytes e2
            // 82 ac give 0x2, then 0x82, then 0x20ac.
            uint32 cp = c & (0x7f >> n);
            for (int32 k = 1; k < n; k++)
                cp = (cp << 6) | (s[i + k] & 0x3f);
            // Smallest code point that needs n bytes, indexed by n. It rejects overlong forms: c0
            // 80 decodes to 0, below 0x80. Surrogates and values past 0x10ffff are refused as
            // well.
            static const uint32 kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMinimum[n] && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
        }
        // A zero byte ends the text even if `length` goes further.
        if (ok && c == 0)
            break;
        if (ok) {
            out.append(text + i, static_cast<size_t>(n));
            i += n;
        } else {
            out.append(kReplacement);
            // Moves on by one byte only, so a valid character right after a faulty byte is kept.
            // The surrogate ed a0 80 therefore gives three replacements.
            i++;
        }
    }
    return out;
}

cairo_scaled_font_t* FontFace::ScaledFont(float size) const
{
    // Held over both the lookup and the insertion, so two threads asking for a new size cannot
    // change the map at once. The returned pointer stays owned by the cache; callers must not
    // destroy it.
    std::lock_guard<std::mutex> guard(fLock);
    auto found = fScaled.find(size);
    if (found != fScaled.end())
        return found->second.get();
    cairo_matrix_t fontMatrix, identity;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&identity);
    const TextRendering rendering = TextRendering::ForSize(size);
    // Falls back to the plain face if the autohinted one could not be made.
    cairo_font_face_t* face = rendering.autohint && fSmallText != nullptr ? fSmallText.get() : fFace.get();
    CairoFontOptionsPtr options = rendering.Options();
    CairoScaledFontPtr scaled(cairo_scaled_font_create(face, &fontMatrix, &identity, options.get()));
    return fScaled.emplace(size, std::move(scaled)).first->second.get();
}

FontFace::Run FontFace::Layout(const char* utf8, int32 length, float size,
    const escapement_delta* delta) const
{
    Run run;
    if (utf8 == nullptr || length == 0)
        return run;
    std::string text = ValidUtf8(utf8, length);
    if (text.empty())
        return run;

    cairo_scaled_font_t* font = ScaledFont(size);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags;
    cairo_status_t status = cairo_scaled_font_text_to_glyphs(font, 0, 0, text.data(),
        static_cast<int>(text.size()), &glyphs, &count, &clusters, &clusterCount, &flags);
    // Frees Cairo's glyph array on every way out. The clusters have no such owner and are freed by
    // hand on both paths.
    CairoGlyphsPtr ownedGlyphs(glyphs);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_text_cluster_free(clusters);
        return run;
    }
    run.glyphs.assign(glyphs, glyphs + count);
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, glyphs, count, &extents);
    run.advance = extents.x_advance;

    if (delta != nullptr && (delta->nonspace != 0 || delta->space != 0)) {
        // Each character's extra advance moves every glyph after it.
        double shift = 0;
        int glyph = 0;
        size_t byte = 0;
        // Clusters tie glyphs to bytes of the repaired text. For "a b" with nonspace 1 and space
        // 3, the glyphs move by 0, 1 and 4, and the advance grows by 5.
        for (int c = 0; c < clusterCount; c++) {
            for (int g = 0; g < clusters[c].num_glyphs; g++)
                run.glyphs[glyph + g].x += shift;
            glyph += clusters[c].num_glyphs;
            bool space = clusters[c].num_bytes == 1 && text[byte] == ' ';
            shift += space ? delta->space : delta->nonspace;
            byte += static_cast<size_t>(clusters[c].num_bytes);
        }
        run.advance += shift;
    }
    cairo_text_cluster_free(clusters);
    return run;
}

FontFace::Metrics FontFace::GetMetrics(float size) const
{
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(ScaledFont(size), &extents);
    float ascent = static_cast<float>(extents.ascent);
    float descent = static_cast<float>(extents.descent);
    // Leading is what the line height leaves beyond ascent and descent. A height of 12 with 10 and
    // 3 would give -1, so it is held at 0.
    float leading = std::max(0.0f, static_cast<float>(extents.height) - ascent - descent);
    return {ascent, descent, leading};
}
