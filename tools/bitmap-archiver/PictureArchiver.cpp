/*
 * Converts PNG pictures into data for a build: a bitmap becomes a flattened BMessage archive in a
 * chosen colour space, an icon becomes bare B_CMAP8 indices without any header. Both ways load the
 * picture, compare its size with the one the caller states, convert it in memory and only then let
 * WriteFile touch the disk. A step that fails returns through Fail, which keeps the reason in
 * fError beside the status.
 */
#include "PictureArchiver.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "Bitmap.h"
#include "Message.h"
#include "PixelFormats.h"
#include "PngCodec.h"

namespace {

bool IsOpaque(const RgbaImage& image)
{
    // Alpha is the last of the four bytes of a pixel, at 3, 7, 11 and so on; a picture without
    // pixels counts as opaque.
    for (size_t index = 3; index < image.pixels.size(); index += 4)
        if (image.pixels[index] != 255)
            return false;
    return true;
}

bool HasAlpha(color_space space)
{
    return space == B_RGBA32 || space == B_RGBA15;
}

std::string SizeText(int32 width, int32 height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

}   // namespace

// The match is exact, including case and the B_ prefix; B_NO_COLOR_SPACE tells the caller that the
// name is unknown.
color_space PictureArchiver::SpaceNamed(const std::string& name)
{
    static const struct {
        const char* name;
        color_space space;
    } kSpaces[] = {
        {"B_RGB32", B_RGB32},
        {"B_RGBA32", B_RGBA32},
        {"B_RGB16", B_RGB16},
        {"B_RGB15", B_RGB15},
        {"B_RGBA15", B_RGBA15},
        {"B_CMAP8", B_CMAP8},
    };
    for (const auto& entry : kSpaces)
        if (name == entry.name)
            return entry.space;
    return B_NO_COLOR_SPACE;
}

status_t PictureArchiver::ArchiveBitmap(const std::string& pngPath, color_space space,
    int32 width, int32 height, const std::string& outPath)
{
    RgbaImage image;
    if (status_t status = PngCodec::Load(pngPath, &image); status != B_OK)
        return Fail(status, pngPath + ": not a readable PNG picture");
    if (image.width != width || image.height != height)
        return Fail(B_BAD_VALUE, pngPath + ": " + SizeText(image.width, image.height)
            + " pixels, the catalogue says " + SizeText(width, height));
    // One pixel with an alpha of 254 is enough to be refused.
    if (!HasAlpha(space) && !IsOpaque(image))
        return Fail(B_BAD_VALUE, pngPath + ": has transparent pixels, which a colour space without alpha would lose");

    // The edges are inclusive, so a picture 32 pixels wide spans 0 to 31.
    BBitmap bitmap(BRect(0, 0, width - 1, height - 1), space);
    if (status_t status = bitmap.InitCheck(); status != B_OK)
        return Fail(status, pngPath + ": no bitmap of that size and colour space");
    // The source's row length is passed along because the bitmap's own rows may differ in length
    // after the change of colour space.
    status_t status = bitmap.ImportBits(image.pixels.data(),
        static_cast<int32>(image.pixels.size()), image.BytesPerRow(), 0, B_RGBA32);
    if (status != B_OK)
        return Fail(status, pngPath + ": pixels not convertible");

    BMessage archive;
    if (status = bitmap.Archive(&archive); status != B_OK)
        return Fail(status, pngPath + ": bitmap not archivable");
    // The size is known only once Archive has filled the message, so the buffer is made here and
    // not earlier.
    std::vector<char> flat(static_cast<size_t>(archive.FlattenedSize()));
    if (status = archive.Flatten(flat.data(), static_cast<ssize_t>(flat.size())); status != B_OK)
        return Fail(status, pngPath + ": archive not flattenable");
    return WriteFile(outPath, flat.data(), flat.size());
}

status_t PictureArchiver::ArchiveIcon(const std::string& pngPath, int32 size,
    const std::string& outPath)
{
    RgbaImage image;
    if (status_t status = PngCodec::Load(pngPath, &image); status != B_OK)
        return Fail(status, pngPath + ": not a readable PNG picture");
    if (image.width != size || image.height != size)
        return Fail(B_BAD_VALUE, pngPath + ": " + SizeText(image.width, image.height)
            + " pixels, the icon needs " + SizeText(size, size));

    // One byte per pixel and no padding, so size is also the target's row length: 16 x 16 gives
    // 256 bytes. Unlike ArchiveBitmap, this accepts transparent pixels and leaves their index to
    // Convert.
    std::vector<uint8> indices(static_cast<size_t>(size) * size);
    status_t status = PixelFormats::Convert(image.pixels.data(), image.BytesPerRow(), B_RGBA32,
        indices.data(), size, B_CMAP8, size, size);
    if (status != B_OK)
        return Fail(status, pngPath + ": pixels not convertible");
    return WriteFile(outPath, indices.data(), indices.size());
}

// Returns the status it is given, so that callers can record the reason and leave in one
// statement. Success does not reset fError, so the text counts only after a failure.
status_t PictureArchiver::Fail(status_t status, const std::string& reason)
{
    fError = reason;
    return status;
}

// Written next to its place and renamed, so that a failed run leaves no
// truncated file the build would take for up to date.
status_t PictureArchiver::WriteFile(const std::string& path, const void* data, size_t size)
{
    // The same directory means the same file system, which rename needs to replace the target in
    // one step.
    const std::string partPath = path + ".part";
    {
        std::ofstream out(partPath, std::ios::binary | std::ios::trunc);
        // A failed open or write leaves the stream in a failed state, which the flush below
        // reports; without it, buffered bytes could fail unnoticed in the destructor. The block
        // closes the stream before the rename.
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush())
            return Fail(B_IO_ERROR, partPath + ": cannot be written");
    }
    if (std::rename(partPath.c_str(), path.c_str()) != 0) {
        std::remove(partPath.c_str());
        return Fail(B_IO_ERROR, path + ": cannot be written");
    }
    return B_OK;
}
