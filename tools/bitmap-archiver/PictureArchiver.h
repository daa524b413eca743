#pragma once
// Turns a PNG picture into the forms the program stores: an archived
// bitmap in a given colour space, or the raw 8-bit colour-map pixels of a
// square icon. Every check a picture can fail is a fault of the picture
// files, so each is reported with a reason the build shows.

#include <string>

#include "GraphicsDefs.h"
#include "SupportDefs.h"

class PictureArchiver {
public:
    // The picture must be width x height pixels; a space without alpha
    // accepts only fully opaque pictures, since it would silently drop the
    // transparency the drawing code relies on.
    status_t ArchiveBitmap(const std::string& pngPath, color_space space, int32 width,
        int32 height, const std::string& outPath);
    // A size x size picture as size * size palette indices, transparent
    // pixels as the palette's transparent index.
    status_t ArchiveIcon(const std::string& pngPath, int32 size, const std::string& outPath);

    // Why the last call failed.
    const std::string& Error() const { return fError; }

    // "B_RGB16" and the other names of the spaces pictures are kept in;
    // B_NO_COLOR_SPACE for any other text.
    static color_space SpaceNamed(const std::string& name);

private:
    status_t Fail(status_t status, const std::string& reason);
    status_t WriteFile(const std::string& path, const void* data, size_t size);

    std::string fError;
};
