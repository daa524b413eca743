/*
 * Makes three kinds of output, each from its own public method: the pictures at every density, the
 * table and the icons. The pictures and the table walk the same catalogue, so names, sizes and
 * file names agree between them. Each method stops at the first failure and returns its status,
 * leaving the files already written in place. WriteTable does not create the resources folder, so
 * on a fresh tree WritePictures or WriteIcons must run before it.
 */
#include "PictureGenerator.h"

#include "ColourSpaceFilter.h"
#include "IconPictures.h"
#include "IconSizes.h"
#include "Palette.h"
#include "PainterRegistry.h"
#include "PictureCatalogue.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace {

// Hands the status straight back, so a caller can report a failure and test the result in one
// expression.
status_t Report(status_t status, const std::filesystem::path& file)
{
    if (status != B_OK)
        std::fprintf(stderr, "picture-generator: cannot write %s\n", file.c_str());
    return status;
}

// Missing parent folders are created too, and a folder that already exists counts as success.
status_t MakeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return error ? Report(B_IO_ERROR, folder) : B_OK;
}

}  // namespace

PictureGenerator::PictureGenerator(std::filesystem::path resources,
    const PainterRegistry& painters)
    : fResources(std::move(resources)), fPainters(painters)
{
}

status_t PictureGenerator::WritePictures() const
{
    if (status_t status = WritePicturesAt(1); status != B_OK)
        return status;
    for (int scale : kDensities) {
        if (status_t status = WritePicturesAt(scale); status != B_OK)
            return status;
    }
    return B_OK;
}

std::filesystem::path PictureGenerator::DensityFolder(int scale) const
{
    return scale == 1 ? fResources : fResources / (std::to_string(scale) + "x");
}

status_t PictureGenerator::WritePicturesAt(int scale) const
{
    const std::filesystem::path folder = DensityFolder(scale);
    if (status_t status = MakeFolder(folder); status != B_OK)
        return status;
    for (const PictureEntry& entry : PictureCatalogue::Entries()) {
        // A catalogue name without a painter ends the whole run, so an entry needs its painter
        // registered before anything can be written completely.
        const Painter* painter = fPainters.Find(entry.name);
        if (painter == nullptr) {
            std::fprintf(stderr, "picture-generator: nothing draws \"%s\"\n", entry.name.c_str());
            return B_NAME_NOT_FOUND;
        }
        Canvas canvas(entry.width, entry.height, scale);
        (*painter)(canvas);
        // The conversion needs the finished painting and must come before WritePng, or the file
        // would keep the unconverted colours.
        ColourSpaceFilter::Apply(canvas, entry.space, palette::kBackgroundBlue);
        const auto file = folder / PictureCatalogue::FileName(entry.name);
        if (status_t status = Report(canvas.WritePng(file), file); status != B_OK)
            return status;
    }
    return B_OK;
}

status_t PictureGenerator::WriteTable() const
{
    const auto file = fResources / "pictures.tsv";
    std::ofstream table(file);
    for (const PictureEntry& entry : PictureCatalogue::Entries()) {
        table << entry.name << '\t' << entry.id << '\t' << entry.width << '\t' << entry.height
              << '\t' << ColourSpaceName(entry.space) << '\t'
              << PictureCatalogue::FileName(entry.name) << '\n';
    }
    // Closing flushes the buffer, so a write that fails only at the end still shows in the stream
    // state tested next.
    table.close();
    return Report(table ? B_OK : B_IO_ERROR, file);
}

status_t PictureGenerator::WriteIcons() const
{
    const auto folder = fResources / "icons";
    if (status_t status = MakeFolder(folder); status != B_OK)
        return status;
    for (int size : kIconSizes) {
        Canvas application(size, size);
        PaintApplicationIcon(application);
        const auto applicationFile = folder / ("tamborix-" + std::to_string(size) + ".png");
        if (status_t status = Report(application.WritePng(applicationFile), applicationFile);
            status != B_OK) {
            return status;
        }
        Canvas song(size, size);
        PaintSongIcon(song);
        const auto songFile = folder / ("tamborix-song-" + std::to_string(size) + ".png");
        if (status_t status = Report(song.WritePng(songFile), songFile); status != B_OK)
            return status;
    }
    return B_OK;
}
