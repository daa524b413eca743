/*
 * Each deleter drops one reference when its handle goes away. Cairo counts references, so a
 * surface outlives its handle while a context still draws on it. Null handles never reach a
 * deleter.
 */
#pragma once
// Owning handles for the Cairo objects the generator creates.

#include <cairo.h>

#include <memory>

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

struct CairoContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

struct CairoPatternDeleter {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, CairoContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;
