/*
 * Teaches std::unique_ptr how to give back Cairo objects, so an early return does not leak them.
 * One deleter serves all the handle types, through overloads picked by pointer type.
 */
#pragma once
// Owning handles for Cairo objects: each releases its object with the
// matching cairo_*_destroy when it goes out of scope.

#include <memory>

#include <cairo.h>

struct CairoDeleter {
    void operator()(cairo_t* p) const { cairo_destroy(p); }
    void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
    void operator()(cairo_font_face_t* p) const { cairo_font_face_destroy(p); }
    void operator()(cairo_scaled_font_t* p) const { cairo_scaled_font_destroy(p); }
    void operator()(cairo_font_options_t* p) const { cairo_font_options_destroy(p); }
    // A glyph array has no reference count: the pointer must be the array's start, and the whole
    // array is freed at once.
    void operator()(cairo_glyph_t* p) const { cairo_glyph_free(p); }
};

using CairoContextPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using CairoFontFacePtr = std::unique_ptr<cairo_font_face_t, CairoDeleter>;
using CairoScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, CairoDeleter>;
using CairoFontOptionsPtr = std::unique_ptr<cairo_font_options_t, CairoDeleter>;
using CairoGlyphsPtr = std::unique_ptr<cairo_glyph_t, CairoDeleter>;
