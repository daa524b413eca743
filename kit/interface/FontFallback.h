#pragma once
// The faces that draw one font's text: the face fontconfig matched for the
// font's family and style and, for each character that face has no glyph
// for, the first face of fontconfig's sorted list for the same family and
// style that has one. A character no installed face has is drawn as a
// missing-glyph box, so that the user sees there is something; invisible
// formatting characters (joiners, variation selectors, ...) the matched face
// lacks take no room. BFont measures and the Painter draws through the same
// layout, so drawn text is as wide as measured text. Thread-safe.

#include <array>
#include <bitset>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "FontFace.h"
#include "FontconfigPtr.h"
#include "SupportDefs.h"

struct escapement_delta;

class FontFallback {
public:
    // coverage: the characters primary has glyphs for; null when it is to
    // draw them all. config and request (the pattern the primary face was
    // matched for, after substitution) give the sorted list; config must
    // outlive this object. Without them nothing falls back.
    explicit FontFallback(std::shared_ptr<const FontFace> primary, const FcCharSet* coverage = nullptr,
        FcConfig* config = nullptr, FcPatternPtr request = nullptr);
    FontFallback(const FontFallback&) = delete;
    FontFallback& operator=(const FontFallback&) = delete;

    const std::shared_ptr<const FontFace>& Primary() const { return fPrimary; }

    // The face that draws the character; null when no installed face has a
    // glyph for it. Faces live as long as this object.
    const FontFace* FaceFor(uint32 codepoint) const;
    // The face whose glyph 0 is the missing-glyph box: the first of the
    // primary face and the sorted list whose glyph 0 shows ink.
    const FontFace& MissingGlyphFace() const;

    struct GlyphRun {
        const FontFace* face;
        std::vector<cairo_glyph_t> glyphs;   // pen starting at (0, 0)
    };
    struct TextLayout {
        std::vector<GlyphRun> runs;
        double advance = 0;
    };
    // Lays out UTF-8 text as FontFace::Layout does, each character in the
    // face that has it.
    TextLayout Layout(const char* utf8, int32 length, float size, const escapement_delta* delta) const;
    // Layout(...).advance without delta, for measuring.
    double Advance(const char* utf8, int32 length, float size) const;

private:
    // Where a character's glyph comes from.
    struct Source {
        const FontFace* face;   // null: nothing is drawn
        bool missing;           // glyph 0 of face
        bool operator==(const Source& other) const { return face == other.face && missing == other.missing; }
    };
    struct Piece {
        Source source;
        size_t begin, end;   // bytes of the valid text
    };
    struct Candidate {
        FcPatternPtr pattern;
        const FcCharSet* coverage;   // owned by pattern
        std::unique_ptr<FontFace> face;   // made at its first use
    };

    bool PrimaryHas(uint32 codepoint) const;
    bool PrimaryDrawsAscii(const char* utf8, int32 length) const;
    std::vector<Piece> Split(const std::string& text) const;
    Source FallbackSourceLocked(uint32 codepoint) const;
    const FontFace* FaceForLocked(uint32 codepoint) const;
    const FontFace& MissingGlyphFaceLocked() const;
    const FontFace& CandidateFaceLocked(size_t index) const;
    void SortLocked() const;
    void AppendPiece(const std::string& text, const Piece& piece, float size,
        const escapement_delta* delta, TextLayout* layout) const;

    std::shared_ptr<const FontFace> fPrimary;
    FcCharSetPtr fCoverage;
    std::bitset<128> fPrimaryAscii;
    FcConfig* fConfig;
    FcPatternPtr fRequest;

    mutable std::mutex fLock;
    mutable bool fSorted = false;
    mutable std::vector<Candidate> fCandidates;
    // Per block of 256 characters, the candidate drawing each of them.
    mutable std::unordered_map<uint32, std::array<int16, 256>> fChosen;
    mutable const FontFace* fMissingGlyphFace = nullptr;
};
