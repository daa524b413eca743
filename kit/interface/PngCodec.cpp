/*
 * Reads and writes PNG through cairo, whose surfaces hold premultiplied pixels while callers hold
 * non-premultiplied ones, so each direction converts every pixel. Load collects a file's bytes and
 * passes them to Decode; Save has Encode build the whole PNG in memory before it touches the disk.
 * Cairo pulls its input through ReadBytes and pushes its output through AppendBytes. Decode and
 * Encode fill local results and move them out at the end, so a failure leaves the caller's object
 * as it was.
 */
#include "PngCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "CairoPtr.h"

namespace {

// The input and how far cairo has read it. offset never passes size, which keeps the subtraction
// in ReadBytes from wrapping.
struct ReadCursor {
    const uint8* data;
    size_t size;
    size_t offset;
};

cairo_status_t ReadBytes(void* closure, unsigned char* out, unsigned int length)
{
    auto* cursor = static_cast<ReadCursor*>(closure);
    // Compares with what remains, since offset + length could overflow. Fewer bytes than asked for
    // is an error, not a short read.
    if (cursor->size - cursor->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, cursor->data + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<uint8>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

uint8 Unpremultiply(uint8 c, uint8 a)
{
    if (a == 0)
        return 0;
    // Adding a / 2 rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128. A channel above its
    // alpha would exceed 255 and is clamped below.
    uint32 v = (c * 255u + a / 2) / a;
    return static_cast<uint8>(v > 255 ? 255 : v);
}

uint8 Premultiply(uint8 c, uint8 a)
{
    // Rounds to nearest: 128 at alpha 128 gives 16511 / 255 = 64, which Unpremultiply turns back
    // into 128. Low alphas lose detail: 100 at alpha 1 becomes 0.
    return static_cast<uint8>((c * a + 127) / 255);
}

status_t StatusFromCairo(cairo_status_t status)
{
    // Input that ends too early, which ReadBytes reports as a read error, comes out as B_BAD_DATA
    // here.
    return status == CAIRO_STATUS_NO_MEMORY ? B_NO_MEMORY : B_BAD_DATA;
}

}   // namespace

namespace PngCodec {

status_t Decode(const void* data, size_t size, RgbaImage* image)
{
    static const uint8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data == nullptr || image == nullptr || size < sizeof(kSignature)
        || std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
        return B_BAD_DATA;

    ReadCursor cursor{static_cast<const uint8*>(data), size, 0};
    CairoSurfacePtr surface(cairo_image_surface_create_from_png_stream(ReadBytes, &cursor));
    // Cairo reports failure through the status of the surface it returns, not through a null
    // pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return StatusFromCairo(cairo_surface_status(surface.get()));
    cairo_format_t format = cairo_image_surface_get_format(surface.get());
    // The loop below relies on four one-byte channels a pixel, so other formats are refused.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return B_BAD_DATA;

    // Cairo requires a flush before its pixel memory is accessed directly.
    cairo_surface_flush(surface.get());
    int32 width = cairo_image_surface_get_width(surface.get());
    int32 height = cairo_image_surface_get_height(surface.get());
    int32 stride = cairo_image_surface_get_stride(surface.get());
    const uint8* bits = cairo_image_surface_get_data(surface.get());

    RgbaImage result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int32 y = 0; y < height; y++) {
        const uint8* src = bits + static_cast<size_t>(y) * stride;
        uint8* dst = result.pixels.data() + static_cast<size_t>(y) * width * 4;
        for (int32 x = 0; x < width; x++, src += 4, dst += 4) {
            // The fourth byte of RGB24 is undefined, so it must not be read as alpha.
            uint8 a = format == CAIRO_FORMAT_RGB24 ? 255 : src[3];
            dst[0] = Unpremultiply(src[0], a);
            dst[1] = Unpremultiply(src[1], a);
            dst[2] = Unpremultiply(src[2], a);
            dst[3] = a;
        }
    }
    *image = std::move(result);
    return B_OK;
}

status_t Encode(const uint8* pixels, int32 width, int32 height, int32 bytesPerRow,
    std::vector<uint8>* png)
{
    if (pixels == nullptr || png == nullptr || width <= 0 || height <= 0 || bytesPerRow < width * 4)
        return B_BAD_VALUE;
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return B_NO_MEMORY;
    cairo_surface_flush(surface.get());
    uint8* bits = cairo_image_surface_get_data(surface.get());
    int32 stride = cairo_image_surface_get_stride(surface.get());
    for (int32 y = 0; y < height; y++) {
        const uint8* src = pixels + static_cast<size_t>(y) * bytesPerRow;
        // Cairo chooses its own stride, so source and target rows are located separately.
        uint8* dst = bits + static_cast<size_t>(y) * stride;
        for (int32 x = 0; x < width; x++, src += 4, dst += 4) {
            dst[0] = Premultiply(src[0], src[3]);
            dst[1] = Premultiply(src[1], src[3]);
            dst[2] = Premultiply(src[2], src[3]);
            dst[3] = src[3];
        }
    }
    // Tells cairo that the pixels were changed behind its back, so that it doesn't use stale
    // contents.
    cairo_surface_mark_dirty(surface.get());

    std::vector<uint8> out;
    if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &out) != CAIRO_STATUS_SUCCESS)
        return B_ERROR;
    *png = std::move(out);
    return B_OK;
}

status_t Save(const std::string& path, const uint8* pixels, int32 width, int32 height,
    int32 bytesPerRow)
{
    std::vector<uint8> png;
    status_t status = Encode(pixels, width, height, bytesPerRow, &png);
    if (status != B_OK)
        return status;

    // The temporary shares the target's directory, and so normally its file system, because rename
    // can't cross from one to another. mkstemp replaces the X's in place.
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return status_from_errno(errno);
    int err = 0;
    // mkstemp makes the file private; a saved picture is an ordinary file.
    if (fchmod(fd, 0644) != 0)
        err = errno;
    size_t done = 0;
    // write may take only part of the data, so the loop goes on from done. An interrupted call
    // changes neither done nor err and is tried again.
    while (done < png.size() && err == 0) {
        ssize_t n = write(fd, png.data() + done, png.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            err = errno;
    }
    // Closing can report a late write error, so it is checked before the rename. An earlier error
    // is kept as the one to return.
    if (close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        std::remove(temporary.c_str());
        return status_from_errno(err);
    }
    return B_OK;
}

status_t Load(const std::string& path, RgbaImage* image)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return status_from_errno(errno);
    std::vector<uint8> bytes;
    uint8 chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before the file is closed.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return B_IO_ERROR;
    return Decode(bytes.data(), bytes.size(), image);
}

}   // namespace PngCodec
