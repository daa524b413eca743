#include "FontFallback.h"

#include "Font.h"

namespace {

// Values of an fChosen slot besides an index into fCandidates: kUnresolved means not searched yet,
// kNoFace means searched without success, so the search is not repeated. kMaxCandidates keeps each
// index within int16.
constexpr int16 kUnresolved = -2;
constexpr int16 kNoFace = -1;
// Far more faces than a sorted list trimmed to new coverage holds.
constexpr size_t kMaxCandidates = 1000;
// Large enough that a box drawn with hairlines has pixels of ink.
constexpr float kInkProbeSize = 16;

// Characters that only steer the layout (joiners, direction marks,
// variation selectors, tags, ...): without a glyph they take no room.
bool IsDefaultIgnorable(uint32 c)
{
    return c == 0x00ad || c == 0x034f || c == 0x061c || (c >= 0x115f && c <= 0x1160)
        || (c >= 0x17b4 && c <= 0x17b5) || (c >= 0x180b && c <= 0x180f)
        || (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2060 && c <= 0x206f) || c == 0x3164 || (c >= 0xfe00 && c <= 0xfe0f)
        || c == 0xfeff || c == 0xffa0 || (c >= 0xfff0 && c <= 0xfff8)
        || (c >= 0x1bca0 && c <= 0x1bca3) || (c >= 0x1d173 && c <= 0x1d17a)
        || (c >= 0xe0000 && c <= 0xe0fff);
}

// Decodes the character at *at of well-formed UTF-8 and moves past it.
uint32 Decode(const std::string& text, size_t* at)
{
    const auto c = static_cast<unsigned char>(text[*at]);
    size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    // The shift strips the length bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0f
    // leaves 2; the two following bytes add six bits each, giving U+20AC.
    uint32 cp = n == 1 ? c : c & (0x7f >> n);
    for (size_t k = 1; k < n && *at + k < text.size(); k++)
        cp = (cp << 6) | (static_cast<unsigned char>(text[*at + k]) & 0x3f);
    *at += n;
    return cp;
}

size_t CountCharacters(const char* text, size_t bytes)
{
    // Continuation bytes have the form 10xxxxxx, so counting the other bytes counts characters.
    size_t count = 0;
    for (size_t i = 0; i < bytes; i++)
        count += (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80;
    return count;
}

bool ShowsInk(const FontFace& face, unsigned long glyph)
{
    cairo_glyph_t g = {glyph, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(face.ScaledFont(kInkProbeSize), &g, 1, &extents);
    return extents.width > 0 && extents.height > 0;
}

}   // namespace

// FcCharSetCopy takes a reference of its own, so the coverage outlives the matched pattern it came
// from, which FontLibrary::Match frees on return.
FontFallback::FontFallback(std::shared_ptr<const FontFace> primary, const FcCharSet* coverage,
    FcConfig* config, FcPatternPtr request)
    : fPrimary(std::move(primary)),
      fCoverage(coverage != nullptr ? FcCharSetCopy(const_cast<FcCharSet*>(coverage)) : nullptr),
      fConfig(config), fRequest(std::move(request))
{
    // Answers for ASCII are worked out once, which spares PrimaryDrawsAscii a charset lookup per
    // byte. Without a coverage set each bit is true.
    for (uint32 c = 0; c < fPrimaryAscii.size(); c++)
        fPrimaryAscii[c] = !fCoverage || FcCharSetHasChar(fCoverage.get(), c);
}

bool FontFallback::PrimaryHas(uint32 codepoint) const
{
    if (codepoint < fPrimaryAscii.size())
        return fPrimaryAscii[codepoint];
    return !fCoverage || FcCharSetHasChar(fCoverage.get(), codepoint);
}

const FontFace* FontFallback::FaceFor(uint32 codepoint) const
{
    // Needs no lock: the primary face's coverage does not change after construction.
    if (PrimaryHas(codepoint))
        return fPrimary.get();
    std::lock_guard<std::mutex> guard(fLock);
    return FaceForLocked(codepoint);
}

const FontFace& FontFallback::MissingGlyphFace() const
{
    std::lock_guard<std::mutex> guard(fLock);
    return MissingGlyphFaceLocked();
}

FontFallback::TextLayout FontFallback::Layout(const char* utf8, int32 length, float size,
    const escapement_delta* delta) const
{
    TextLayout layout;
    if (utf8 == nullptr || length <= 0)
        return layout;
    // Most labels are ASCII the primary face has: they take the primary
    // face's layout as it is.
    if (PrimaryDrawsAscii(utf8, length)) {
        FontFace::Run run = fPrimary->Layout(utf8, length, size, delta);
        layout.advance = run.advance;
        if (!run.glyphs.empty())
            layout.runs.push_back({fPrimary.get(), std::move(run.glyphs)});
        return layout;
    }
    const std::string text = FontFace::ValidUtf8(utf8, length);
    for (const Piece& piece : Split(text))
        AppendPiece(text, piece, size, delta, &layout);
    return layout;
}

double FontFallback::Advance(const char* utf8, int32 length, float size) const
{
    if (utf8 == nullptr || length <= 0)
        return 0;
    if (PrimaryDrawsAscii(utf8, length))
        return fPrimary->Layout(utf8, length, size, nullptr).advance;
    // Measures through the same layout that is drawn, so that the two widths cannot drift apart.
    return Layout(utf8, length, size, nullptr).advance;
}

bool FontFallback::PrimaryDrawsAscii(const char* utf8, int32 length) const
{
    // Stops at a NUL as ValidUtf8 does, so bytes behind it cannot force the slower path.
    for (int32 i = 0; i < length && utf8[i] != '\0'; i++) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80 || !fPrimaryAscii[c])
            return false;
    }
    return true;
}

// Consecutive characters drawn the same way form one piece.
std::vector<FontFallback::Piece> FontFallback::Split(const std::string& text) const
{
    std::vector<Piece> pieces;
    std::unique_lock<std::mutex> lock(fLock, std::defer_lock);
    size_t at = 0;
    while (at < text.size()) {
        const size_t begin = at;
        const uint32 codepoint = Decode(text, &at);
        Source source{fPrimary.get(), false};
        if (!PrimaryHas(codepoint)) {
            if (IsDefaultIgnorable(codepoint)) {
                // Checked only after PrimaryHas, so a formatting character the primary face does
                // have is laid out by that face. The null face makes AppendPiece skip the piece.
                source = {nullptr, false};
            } else {
                if (!lock.owns_lock())
                    lock.lock();
                source = FallbackSourceLocked(codepoint);
            }
        }
        if (!pieces.empty() && pieces.back().source == source)
            pieces.back().end = at;
        else
            pieces.push_back({source, begin, at});
    }
    return pieces;
}

FontFallback::Source FontFallback::FallbackSourceLocked(uint32 codepoint) const
{
    if (const FontFace* face = FaceForLocked(codepoint))
        return {face, false};
    return {&MissingGlyphFaceLocked(), true};
}

// Only for characters the primary face lacks.
const FontFace* FontFallback::FaceForLocked(uint32 codepoint) const
{
    // Must come before the search: with the list still empty, kNoFace would be stored for good.
    SortLocked();
    static const std::array<int16, 256> kUnresolvedBlock = [] {
        std::array<int16, 256> block;
        block.fill(kUnresolved);
        return block;
    }();
    // U+4E2D uses block 0x4e, slot 0x2d. A new block starts with all its slots unresolved.
    std::array<int16, 256>& block = fChosen.try_emplace(codepoint >> 8, kUnresolvedBlock).first->second;
    int16& chosen = block[codepoint & 0xff];
    if (chosen == kUnresolved) {
        chosen = kNoFace;
        for (size_t k = 0; k < fCandidates.size(); k++) {
            if (FcCharSetHasChar(fCandidates[k].coverage, codepoint)) {
                chosen = static_cast<int16>(k);
                break;
            }
        }
    }
    return chosen == kNoFace ? nullptr : &CandidateFaceLocked(static_cast<size_t>(chosen));
}

const FontFace& FontFallback::MissingGlyphFaceLocked() const
{
    if (fMissingGlyphFace != nullptr)
        return *fMissingGlyphFace;
    // Set before the search, so the primary face remains the answer when no face shows ink, and
    // later calls return at once.
    fMissingGlyphFace = fPrimary.get();
    if (ShowsInk(*fPrimary, 0))
        return *fMissingGlyphFace;
    SortLocked();
    for (size_t k = 0; k < fCandidates.size(); k++) {
        const FontFace& face = CandidateFaceLocked(k);
        if (ShowsInk(face, 0)) {
            fMissingGlyphFace = &face;
            break;
        }
    }
    return *fMissingGlyphFace;
}

const FontFace& FontFallback::CandidateFaceLocked(size_t index) const
{
    Candidate& candidate = fCandidates[index];
    // The face sits on the heap and is kept once made, so pointers to it in layouts stay valid as
    // long as this object.
    if (!candidate.face)
        candidate.face = FontFace::FromPattern(candidate.pattern.get());
    return *candidate.face;
}

// Sorting walks every installed font, so it waits for the first character
// the primary face lacks.
void FontFallback::SortLocked() const
{
    if (fSorted)
        return;
    // Set ahead of the early returns, so a sort that fails is not tried again; the list then stays
    // empty.
    fSorted = true;
    if (fConfig == nullptr || !fRequest)
        return;
    FcResult result = FcResultNoMatch;
    // Trimmed: a face that adds no character to those before it never wins.
    FcFontSetPtr sorted(FcFontSort(fConfig, fRequest.get(), FcTrue, nullptr, &result));
    if (!sorted)
        return;
    for (int i = 0; i < sorted->nfont && fCandidates.size() < kMaxCandidates; i++) {
        // Prepared as a match is, so that a regular face standing in for a
        // bold one is emboldened.
        FcPatternPtr prepared(FcFontRenderPrepare(fConfig, fRequest.get(), sorted->fonts[i]));
        FcCharSet* coverage = nullptr;
        if (!prepared || FcPatternGetCharSet(prepared.get(), FC_CHARSET, 0, &coverage) != FcResultMatch)
            continue;
        // Moving the handle leaves the pattern itself in place, so coverage still points into it.
        fCandidates.push_back({std::move(prepared), coverage, nullptr});
    }
}

void FontFallback::AppendPiece(const std::string& text, const Piece& piece, float size,
    const escapement_delta* delta, TextLayout* layout) const
{
    const FontFace* face = piece.source.face;
    if (face == nullptr)
        return;
    const char* bytes = text.data() + piece.begin;
    const size_t count = piece.end - piece.begin;
    std::vector<cairo_glyph_t> glyphs;
    double advance = 0;
    // One box per character, not per byte. With a box advance of 8 and a nonspace delta of 1,
    // three characters put boxes at 0, 9 and 18 and advance by 27.
    if (piece.source.missing) {
        cairo_glyph_t missing = {0, 0, 0};
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(face->ScaledFont(size), &missing, 1, &extents);
        const double extra = delta != nullptr ? delta->nonspace : 0;
        for (size_t c = CountCharacters(bytes, count); c > 0; c--) {
            glyphs.push_back({0, advance, 0});
            advance += extents.x_advance + extra;
        }
    } else {
        FontFace::Run run = face->Layout(bytes, static_cast<int32>(count), size, delta);
        glyphs = std::move(run.glyphs);
        advance = run.advance;
    }
    // Each piece is laid out from 0, so its glyphs move by the advance so far, before this piece's
    // own is added.
    for (cairo_glyph_t& g : glyphs)
        g.x += layout->advance;
    layout->advance += advance;
    if (glyphs.empty())
        return;
    // Rejoins pieces that Split kept apart but one face draws, such as text on both sides of a
    // skipped character.
    if (!layout->runs.empty() && layout->runs.back().face == face) {
        std::vector<cairo_glyph_t>& last = layout->runs.back().glyphs;
        last.insert(last.end(), glyphs.begin(), glyphs.end());
    } else {
        layout->runs.push_back({face, std::move(glyphs)});
    }
}
