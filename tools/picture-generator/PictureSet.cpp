/*
 * Reads the density 1 PNG of each catalogue entry into a canvas and keeps it under the catalogue
 * name, not the file name. Load stops at the first unreadable file, with the pictures before it
 * already stored.
 */
#include "PictureSet.h"

#include "PictureCatalogue.h"

#include <cassert>
#include <cstdio>

std::unique_ptr<Canvas> PictureSet::ReadPng(const std::filesystem::path& file)
{
    SurfacePtr png(cairo_image_surface_create_from_png(file.c_str()));
    if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Whatever format the PNG had, continue with ARGB32.
    auto canvas = std::make_unique<Canvas>(cairo_image_surface_get_width(png.get()),
        cairo_image_surface_get_height(png.get()));
    cairo_set_source_surface(canvas->Context(), png.get(), 0, 0);
    // SOURCE copies colour and alpha as they are instead of blending them; OVER, the cairo
    // default, is put back for later drawing.
    cairo_set_operator(canvas->Context(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(canvas->Context());
    cairo_set_operator(canvas->Context(), CAIRO_OPERATOR_OVER);
    return canvas;
}

status_t PictureSet::Load(const std::filesystem::path& resources)
{
    for (const PictureEntry& entry : PictureCatalogue::Entries()) {
        const auto file = resources / PictureCatalogue::FileName(entry.name);
        std::unique_ptr<Canvas> canvas = ReadPng(file);
        if (canvas == nullptr) {
            std::fprintf(stderr, "picture-generator: cannot read %s\n", file.c_str());
            return B_ENTRY_NOT_FOUND;
        }
        // Loading again destroys the earlier canvas, and with it any reference Get returned.
        fPictures[entry.name] = std::move(canvas);
    }
    return B_OK;
}

const Canvas& PictureSet::Get(const std::string& name) const
{
    auto found = fPictures.find(name);
    assert(found != fPictures.end());
    return *found->second;
}
