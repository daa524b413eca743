// The program's pictures as it fetches them: every name of the catalogue
// gives a bitmap of its size and colour space, holding the pixels of its PNG
// file brought to that space.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "Bitmap.h"
#include "PngCodec.h"
#include "Resources.h"

namespace {

// Fetches each picture of a handwritten catalogue through App::FetchResourceBitmap and holds the
// result against the catalogue line and the PNG file in the source tree. The catalogue is the
// parameter list of the tests, so a new line in it is tested without further code. Pixels are
// compared at the depth of the bitmap's own colour space: StoredPixel unpacks what the bitmap
// holds, Expected reduces the PNG pixel to the same form. A filtered list drives the transparency
// test, and a last test compares the stored archive with the catalogue by count, name and id.
struct CataloguePicture {
    std::string name;
    int32 id;
    int32 width;
    int32 height;
    color_space space;
};

// Written out here, apart from the build's table, so that a wrong line there
// shows up as a failure here.
std::vector<CataloguePicture> Catalogue()
{
    std::vector<CataloguePicture> pictures{
        {"hgpattern", 0, 200, 89, B_RGB16},
        {"button_instr", 1, 96, 16, B_RGB16},
        {"knob", 2, 18, 18, B_RGBA32},
        {"toolbar_hg", 3, 32, 27, B_RGB16},
        {"dropfield", 4, 98, 18, B_RGB15},
        {"cursor_pfeil", 5, 18, 7, B_RGBA32},
        {"skala", 6, 102, 6, B_RGB15},
        {"play0", 7, 25, 26, B_RGB16},
        {"play1", 8, 25, 26, B_RGB16},
        {"stop0", 9, 25, 26, B_RGB16},
        {"stop1", 10, 25, 26, B_RGB16},
        {"sidegrip0", 11, 13, 19, B_RGBA15},
        {"sidegrip1", 12, 13, 19, B_RGBA15},
        {"note_on", 13, 16, 15, B_RGBA32},
        {"rubber", 14, 16, 15, B_RGBA32},
        {"note_off", 15, 16, 15, B_RGBA32},
        {"velocity", 16, 10, 10, B_RGBA32},
        {"transpose", 17, 10, 10, B_RGBA32},
        {"stereo", 18, 10, 10, B_RGBA32},
        {"1mousebutton", 19, 35, 26, B_RGBA32},
        {"2mousebuttons1", 20, 35, 25, B_RGB16},
        {"2mousebuttons2", 21, 35, 25, B_RGB16},
        {"3mousebuttons1", 22, 35, 25, B_RGB16},
        {"3mousebuttons2", 23, 35, 25, B_RGBA32},
        {"3mousebuttons3", 24, 35, 25, B_RGB16},
        {"pause1", 25, 25, 26, B_RGB16},
        {"pause0", 26, 25, 26, B_RGB16},
        {"trash0", 61, 20, 20, B_RGB16},
        {"trash1", 62, 20, 20, B_RGB16},
        {"display", 63, 33, 18, B_RGBA32},
        {"nr_leer", 64, 16, 18, B_RGBA32},
        {"nr_leer_active", 65, 16, 18, B_RGBA32},
        {"about:oben", 100, 32, 61, B_RGB32},
        {"about:logo", 101, 103, 33, B_RGBA32},
    };
    // The numbered pictures take two runs of ids: "1_normal" is 37 and "12_normal" 48, then
    // "1_active" is 49 and "12_active" 60. They bring the 34 lines above to 58.
    for (int32 number = 1; number <= 12; number++) {
        pictures.push_back({std::to_string(number) + "_normal", 36 + number, 16, 18, B_RGB16});
        pictures.push_back({std::to_string(number) + "_active", 48 + number, 16, 18, B_RGB16});
    }
    return pictures;
}

// The picture's file in resources/: its name, a colon written as '_'.
std::string PngPathOf(std::string name)
{
    for (char& c : name)
        if (c == ':')
            c = '_';
    return std::string(TBX_SOURCE_DIR) + "/resources/" + name + ".png";
}

// Channels are kept at the depth of the space, not scaled to 8 bits, so two values compare only
// when both come from the same space. The type is signed to leave room for the -1 of an unknown
// space.
struct Rgba {
    int32 red, green, blue, alpha;
    bool operator==(const Rgba&) const = default;
};

// Lets the failure messages of the pixel comparison print both colours.
std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

// A bitmap pixel as its space stores it, each channel at the space's own
// depth: 5:6:5 for B_RGB16, 5:5:5 (+1 alpha bit) for B_RGB15 and B_RGBA15,
// 8 bits for the 32-bit spaces (whose fourth byte B_RGB32 does not use).
Rgba StoredPixel(const BBitmap& bitmap, int32 x, int32 y)
{
    // Steps by BytesPerRow() and not by width times pixel size, because a row may be longer than
    // its pixels.
    const auto* row = static_cast<const uint8*>(bitmap.Bits()) + y * bitmap.BytesPerRow();
    switch (bitmap.ColorSpace()) {
        case B_RGB16: {
            // The low byte comes first: the bytes 0x00, 0xF8 give 0xF800, which is red 31, green
            // 0, blue 0.
            uint32 v = row[x * 2] | (row[x * 2 + 1] << 8);
            return {int32(v >> 11), int32((v >> 5) & 63), int32(v & 31), 1};
        }
        case B_RGB15:
        case B_RGBA15: {
            uint32 v = row[x * 2] | (row[x * 2 + 1] << 8);
            // B_RGB15 has no alpha, so the top bit is ignored and a fixed 1 stands for opaque, the
            // same value Expected gives.
            int32 alpha = bitmap.ColorSpace() == B_RGBA15 ? int32(v >> 15) : 1;
            return {int32((v >> 10) & 31), int32((v >> 5) & 31), int32(v & 31), alpha};
        }
        case B_RGB32:
            return {row[x * 4 + 2], row[x * 4 + 1], row[x * 4], 255};
        case B_RGBA32:
            return {row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]};
        default:
            // Expected never returns a negative channel, so a bitmap in any other space fails the
            // comparison at every pixel.
            return {-1, -1, -1, -1};
    }
}

// What a PNG pixel (bytes B, G, R, A) becomes in the space, at its depth.
Rgba Expected(const uint8* bgra, color_space space)
{
    // The narrow spaces drop the low bits without rounding. Red 200, green 100, blue 50 becomes
    // 25, 25, 6 in B_RGB16, while B_RGB15 gives green 12. One-bit alpha is set from 128 upwards.
    int32 b = bgra[0], g = bgra[1], r = bgra[2], a = bgra[3];
    switch (space) {
        case B_RGB16: return {r >> 3, g >> 2, b >> 3, 1};
        case B_RGB15: return {r >> 3, g >> 3, b >> 3, 1};
        case B_RGBA15: return {r >> 3, g >> 3, b >> 3, a >= 128 ? 1 : 0};
        case B_RGB32: return {r, g, b, 255};
        default: return {r, g, b, a};
    }
}

class ResourceBitmapTest : public ::testing::TestWithParam<CataloguePicture> {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a usable
    // application.
    void SetUp() override { ASSERT_EQ(fApp.InitCheck(), B_OK); }

    // Built anew for each test, before SetUp, and destroyed after it.
    App fApp{App::kNoStartUp};
};

TEST_P(ResourceBitmapTest, HasTheCatalogueSizeAndColourSpace)
{
    const CataloguePicture& picture = GetParam();
    std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(picture.name.c_str()));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(bitmap->IsValid());
    // Bounds include their last pixel, hence the minus one: the 18 x 18 knob has the bounds (0, 0,
    // 17, 17).
    EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, picture.width - 1, picture.height - 1));
    EXPECT_EQ(bitmap->ColorSpace(), picture.space);
}

TEST_P(ResourceBitmapTest, HoldsThePixelsOfItsPicture)
{
    const CataloguePicture& picture = GetParam();
    std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(picture.name.c_str()));
    ASSERT_NE(bitmap, nullptr);
    RgbaImage png;
    ASSERT_EQ(PngCodec::Load(PngPathOf(picture.name), &png), B_OK);
    // The loop below takes its limits from the file and reads the bitmap at the same positions, so
    // a file of another size has to end the test first.
    ASSERT_EQ(png.width, picture.width);
    ASSERT_EQ(png.height, picture.height);

    int32 wrong = 0;
    for (int32 y = 0; y < png.height; y++)
        for (int32 x = 0; x < png.width; x++) {
            Rgba expected = Expected(&png.pixels[(y * png.width + x) * 4], picture.space);
            Rgba stored = StoredPixel(*bitmap, x, y);
            // Every mismatch is counted, but only the first five are printed, so a wholly wrong
            // picture does not flood the log. The count moves only when the pixels differ.
            if (stored != expected && wrong++ < 5)
                ADD_FAILURE() << picture.name << " at (" << x << ", " << y << "): " << stored
                              << ", the picture gives " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_P(ResourceBitmapTest, EveryFetchGivesANewBitmap)
{
    const CataloguePicture& picture = GetParam();
    std::unique_ptr<BBitmap> first(App::FetchResourceBitmap(picture.name.c_str()));
    std::unique_ptr<BBitmap> second(App::FetchResourceBitmap(picture.name.c_str()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both bitmaps are still alive here, so different addresses do mean separate pixel memory.
    EXPECT_NE(first->Bits(), second->Bits());
    // A caller may draw into its own copy without changing the next one.
    static_cast<uint8*>(first->Bits())[0] ^= 0xff;
    // Fetched after the first bitmap was changed. The untouched second one serves as the
    // reference: if the change had reached a shared source, the third would differ from it.
    std::unique_ptr<BBitmap> third(App::FetchResourceBitmap(picture.name.c_str()));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(static_cast<const uint8*>(third->Bits())[0],
        static_cast<const uint8*>(second->Bits())[0]);
}

// The test framework takes only letters, digits and underscores in a parameter's name, so
// "about:logo" becomes "about_logo". The results must stay distinct within a suite.
std::string TestNameOf(const ::testing::TestParamInfo<CataloguePicture>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ResourceBitmapTest, ::testing::ValuesIn(Catalogue()),
    TestNameOf);

// Spaces without alpha are left out because StoredPixel reports them as opaque throughout, and the
// search for transparent pixels would fail on them.
std::vector<CataloguePicture> PicturesWithAlpha()
{
    std::vector<CataloguePicture> pictures;
    for (const CataloguePicture& picture : Catalogue())
        if (picture.space == B_RGBA32 || picture.space == B_RGBA15)
            pictures.push_back(picture);
    return pictures;
}

using AlphaPictureTest = ResourceBitmapTest;

// The pictures with alpha stand on other pictures (the knob on a row, the
// step symbols on the grid): their ground must let the background through
// and their figure must not.
TEST_P(AlphaPictureTest, ShowsTheBackgroundThroughItsGround)
{
    const CataloguePicture& picture = GetParam();
    std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(picture.name.c_str()));
    ASSERT_NE(bitmap, nullptr);
    // Partly transparent pixels count as visible; only alpha 0 is ground. This works for one-bit
    // and 8-bit alpha alike.
    int32 transparent = 0;
    int32 visible = 0;
    for (int32 y = 0; y < picture.height; y++)
        for (int32 x = 0; x < picture.width; x++)
            (StoredPixel(*bitmap, x, y).alpha == 0 ? transparent : visible)++;
    EXPECT_GT(transparent, 0);
    EXPECT_GT(visible, 0);
    EXPECT_EQ(StoredPixel(*bitmap, 0, 0).alpha, 0) << "the top left corner is ground";
}

// The alias has the same fixture but registers as a suite of its own, so this shorter list reaches
// only the transparency test.
INSTANTIATE_TEST_SUITE_P(Catalogue, AlphaPictureTest, ::testing::ValuesIn(PicturesWithAlpha()),
    TestNameOf);

TEST(ResourceBitmapCatalogue, TheProgramHoldsExactlyTheCataloguePictures)
{
    const BResources* resources = BApplication::AppResources();
    std::vector<CataloguePicture> catalogue = Catalogue();
    ASSERT_EQ(catalogue.size(), 58u);
    int32 archived = 0;
    // Walks the indices until the first one without an entry. The count catches a stored picture
    // that the catalogue lacks, which the lookups by name below could not notice.
    for (int32 index = 0; resources->GetResourceInfo('BBMP', index, nullptr, nullptr, nullptr);
         index++)
        archived++;
    EXPECT_EQ(archived, 58);
    for (const CataloguePicture& picture : catalogue) {
        // Starts at -1, an id that no catalogue line uses.
        int32 id = -1;
        EXPECT_TRUE(resources->GetResourceInfo('BBMP', picture.name.c_str(), &id, nullptr))
            << picture.name;
        EXPECT_EQ(id, picture.id) << picture.name;
    }
}

}   // namespace
