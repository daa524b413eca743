// The icons stored with the program: the application's and the song
// document's, as palette icons for the file type and as PNG pictures in the
// sizes of the desktop's icon theme.

#include <gtest/gtest.h>

#include <string>

#include "Application.h"
#include "PixelFormats.h"
#include "PngCodec.h"
#include "Resources.h"

namespace {

// Loads the stored icons through BApplication::AppResources() and checks them in three passes. The
// first two passes share one table of palette icons: one looks at size and transparency, the other
// recomputes each index from the matching PNG in the source tree. The last pass decodes the PNG
// icons held as resources and compares only their dimensions with the size in their names.
struct PaletteIcon {
    type_code type;
    const char* name;
    int32 size;
};

// The order counts: PaletteIconsFollowTheirPictures picks these entries by index to pair each with
// its PNG file.
const PaletteIcon kPaletteIcons[] = {
    {'ICON', "BEOS:L:STD_ICON", 32},
    {'MICN', "BEOS:M:STD_ICON", 16},
    {'ICON', "BEOS:L:application/x-tamborix-song", 32},
    {'MICN', "BEOS:M:application/x-tamborix-song", 16},
};

TEST(IconResources, PaletteIconsAreSquaresOfPaletteIndicesOnATransparentGround)
{
    for (const PaletteIcon& icon : kPaletteIcons) {
        SCOPED_TRACE(icon.name);
        size_t size = 0;
        const auto* pixels = static_cast<const uint8*>(
            BApplication::AppResources()->LoadResource(icon.type, icon.name, &size));
        ASSERT_NE(pixels, nullptr);
        // One byte per pixel, so 1024 bytes for 32 and 256 for 16. This has to hold before the
        // corners and the middle are read below.
        ASSERT_EQ(size, static_cast<size_t>(icon.size * icon.size));
        const int32 last = icon.size - 1;
        // For a 32 pixel icon these are the indices 0, 31, 992 and 1023.
        for (int32 corner : {0, last, last * icon.size, last * icon.size + last})
            EXPECT_EQ(pixels[corner], B_TRANSPARENT_MAGIC_CMAP8) << "corner " << corner;
        // Row 16, column 16 of a 32 pixel icon: 16 * 32 + 16 = 528.
        int32 middle = (icon.size / 2) * icon.size + icon.size / 2;
        EXPECT_NE(pixels[middle], B_TRANSPARENT_MAGIC_CMAP8) << "the middle is empty";
    }
}

// The palette icon shows the picture it was made from, as near as the
// palette comes: a transparent pixel stays transparent, an opaque one gets
// the nearest palette colour.
TEST(IconResources, PaletteIconsFollowTheirPictures)
{
    const struct {
        const PaletteIcon& icon;
        const char* file;
    } pairs[] = {
        {kPaletteIcons[0], "tamborix-32.png"},
        {kPaletteIcons[1], "tamborix-16.png"},
        {kPaletteIcons[2], "tamborix-song-32.png"},
        {kPaletteIcons[3], "tamborix-song-16.png"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.file);
        RgbaImage png;
        ASSERT_EQ(PngCodec::Load(std::string(TBX_SOURCE_DIR) + "/resources/icons/" + pair.file,
                      &png), B_OK);
        const auto* pixels = static_cast<const uint8*>(BApplication::AppResources()->LoadResource(
            pair.icon.type, pair.icon.name, nullptr));
        ASSERT_NE(pixels, nullptr);
        int32 wrong = 0;
        for (int32 index = 0; index < png.width * png.height; index++) {
            const uint8* bgra = &png.pixels[index * 4];
            // Alpha 127 still counts as transparent, 128 as opaque. The PNG bytes lie as B, G, R,
            // A, so they are handed over in reverse to give red, green, blue.
            uint8 expected = bgra[3] < 128 ? B_TRANSPARENT_MAGIC_CMAP8
                                           : index_for_color(bgra[2], bgra[1], bgra[0]);
            if (pixels[index] != expected)
                wrong++;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(IconResources, DesktopIconsComeInTheThemeSizes)
{
    for (const char* stem : {"tamborix", "tamborix-song"})
        for (int32 size : {16, 32, 48, 64, 128, 256}) {
            // Gives names such as "icons/tamborix-song-48".
            std::string name = std::string("icons/") + stem + "-" + std::to_string(size);
            SCOPED_TRACE(name);
            size_t length = 0;
            const void* data = BApplication::AppResources()->LoadResource('PNG ', name.c_str(),
                &length);
            ASSERT_NE(data, nullptr);
            RgbaImage image;
            ASSERT_EQ(PngCodec::Decode(data, length, &image), B_OK);
            EXPECT_EQ(image.width, size);
            EXPECT_EQ(image.height, size);
        }
}

}   // namespace
