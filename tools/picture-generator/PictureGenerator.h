#pragma once
// Draws every catalogue picture at its size, brings it to its colour space
// and writes it as a PNG into the resources folder, together with the table
// the program's build reads (pictures.tsv) and the desktop icons.

#include <SupportDefs.h>

#include <filesystem>

class PainterRegistry;

class PictureGenerator {
public:
    PictureGenerator(std::filesystem::path resources, const PainterRegistry& painters);

    status_t WritePictures() const;
    // One line per picture, tab-separated: name, id, width, height, colour
    // space, file name.
    status_t WriteTable() const;
    // icons/tamborix-<size>.png and icons/tamborix-song-<size>.png.
    status_t WriteIcons() const;

private:
    std::filesystem::path fResources;
    const PainterRegistry& fPainters;
};
