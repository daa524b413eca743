#pragma once
// Draws every catalogue picture at its size, brings it to its colour space
// and writes it as a PNG into the resources folder, together with the table
// the program's build reads (pictures.tsv) and the desktop icons. Every
// picture is drawn again for screens of two and three device pixels to a
// logical one, at twice and three times its size, into the folders 2x/ and
// 3x/ under the same file name.

#include <SupportDefs.h>

#include <filesystem>

class PainterRegistry;

class PictureGenerator {
public:
    PictureGenerator(std::filesystem::path resources, const PainterRegistry& painters);

    // The densities drawn besides 1.
    static constexpr int kDensities[] = {2, 3};

    status_t WritePictures() const;
    // The folder of the pictures at that density: the resources folder
    // itself for 1, "<scale>x" below it otherwise.
    std::filesystem::path DensityFolder(int scale) const;
    // One line per picture, tab-separated: name, id, width, height, colour
    // space, file name.
    status_t WriteTable() const;
    // icons/tamborix-<size>.png and icons/tamborix-song-<size>.png.
    status_t WriteIcons() const;

private:
    status_t WritePicturesAt(int scale) const;

    std::filesystem::path fResources;
    const PainterRegistry& fPainters;
};
