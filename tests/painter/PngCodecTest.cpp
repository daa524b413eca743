/*
 * Runs pictures through the PNG codec, to files and in memory, and checks pixels, error codes and
 * what is left on disk. Sample supplies the same small picture to each test; its rows are 16 bytes
 * long, which is the row length passed to Save and Encode unless a test pads or shortens it.
 * TempDir gives the file tests a folder of their own, and its Ok must hold before File or Count is
 * used.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <PngCodec.h>

namespace {

// A private folder for each test, removed afterwards even when it fails.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string. If it fails,
        // fPath stays empty, which Ok reports and the destructor takes as nothing to remove.
        std::string pattern = (std::filesystem::temp_directory_path() / "tbx-png-XXXXXX").string();
        fPath = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir()
    {
        // With an error_code, remove_all reports failure without throwing a filesystem error out
        // of the destructor.
        std::error_code ignored;
        if (!fPath.empty())
            std::filesystem::remove_all(fPath, ignored);
    }
    std::string File(const char* name) const { return fPath + "/" + name; }
    int32 Count() const
    {
        return int32(std::distance(std::filesystem::directory_iterator(fPath), std::filesystem::directory_iterator()));
    }
    bool Ok() const { return !fPath.empty(); }

private:
    std::string fPath;
};

// 4 x 2 pixels: opaque, fully transparent and in between.
RgbaImage Sample()
{
    RgbaImage image;
    image.width = 4;
    image.height = 2;
    const uint8 pixels[] = {
        // B, G, R, A
        10, 20, 30, 255,   200, 100, 50, 0,   90, 180, 250, 128,   1, 2, 3, 1,
        255, 255, 255, 255, 0, 0, 0, 255,     64, 32, 16, 200,     77, 66, 55, 64,
    };
    image.pixels.assign(pixels, pixels + sizeof(pixels));
    return image;
}

}   // namespace

TEST(PngCodecTest, SavedPicturesReadBackExactlyOrWithinRounding)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    RgbaImage original = Sample();
    ASSERT_EQ(PngCodec::Save(dir.File("a.png"), original.pixels.data(), 4, 2, 16), B_OK);
    EXPECT_EQ(dir.Count(), 1);   // no temporary left behind

    RgbaImage loaded;
    ASSERT_EQ(PngCodec::Load(dir.File("a.png"), &loaded), B_OK);
    ASSERT_EQ(loaded.width, 4);
    ASSERT_EQ(loaded.height, 2);
    ASSERT_EQ(loaded.pixels.size(), original.pixels.size());
    for (size_t p = 0; p < 8; p++) {
        const uint8* o = &original.pixels[p * 4];
        const uint8* l = &loaded.pixels[p * 4];
        EXPECT_EQ(l[3], o[3]) << "alpha of pixel " << p;
        // Colours are stored with their alpha applied: exact when opaque,
        // within one step from alpha 128 up, nothing left when transparent.
        int tolerance = o[3] == 255 ? 0 : o[3] >= 128 ? 1 : 255;
        // For example, 250 at alpha 128 is 125.5 once multiplied; if 125 is stored, it comes back
        // as 249, one step off. Below alpha 128 the tolerance of 255 lets any colour through.
        for (int c = 0; c < 3; c++)
            EXPECT_LE(std::abs(int(l[c]) - int(o[c])), tolerance) << "pixel " << p << " channel " << c;
    }
}

TEST(PngCodecTest, EncodesAndDecodesInMemoryWithPaddedRows)
{
    RgbaImage original = Sample();
    // Four filler bytes follow each 16-byte row. An encoder that ignored the row length would
    // start row 1 with 0xee, not the white pixel checked below.
    std::vector<uint8> padded(2 * 20, 0xee);
    for (int y = 0; y < 2; y++)
        std::copy_n(&original.pixels[y * 16], 16, &padded[y * 20]);
    std::vector<uint8> png;
    ASSERT_EQ(PngCodec::Encode(padded.data(), 4, 2, 20, &png), B_OK);
    RgbaImage decoded;
    ASSERT_EQ(PngCodec::Decode(png.data(), png.size(), &decoded), B_OK);
    EXPECT_EQ(decoded.BytesPerRow(), 16);
    EXPECT_EQ(decoded.pixels[0], 10);
    EXPECT_EQ(decoded.pixels[3], 255);
    EXPECT_EQ(decoded.pixels[16], 255);       // the white pixel starts row 1
    EXPECT_EQ(decoded.pixels[16 + 4 + 3], 255);
    EXPECT_EQ(decoded.pixels[16 + 4], 0);

    EXPECT_EQ(PngCodec::Encode(padded.data(), 4, 2, 8, &png), B_BAD_VALUE);
    EXPECT_EQ(PngCodec::Encode(nullptr, 4, 2, 16, &png), B_BAD_VALUE);
    EXPECT_EQ(PngCodec::Encode(padded.data(), 0, 2, 16, &png), B_BAD_VALUE);
}

TEST(PngCodecTest, RejectsWhatIsNotAPicture)
{
    RgbaImage image;
    image.width = 7;
    const char text[] = "certainly not a PNG file";
    EXPECT_EQ(PngCodec::Decode(text, sizeof(text), &image), B_BAD_DATA);
    EXPECT_EQ(PngCodec::Decode(nullptr, 0, &image), B_BAD_DATA);
    EXPECT_EQ(image.width, 7);   // untouched on failure

    std::vector<uint8> png;
    RgbaImage original = Sample();
    ASSERT_EQ(PngCodec::Encode(original.pixels.data(), 4, 2, 16, &png), B_OK);
    // 8 bytes is the bare PNG signature and 20 stops inside the header chunk. The closing chunk
    // takes 12 bytes, so dropping 13 also cuts into the chunk before it.
    for (size_t cut : {size_t(8), size_t(20), png.size() / 2, png.size() - 13}) {
        EXPECT_EQ(PngCodec::Decode(png.data(), cut, &image), B_BAD_DATA) << cut;
    }
    std::vector<uint8> corrupt = png;
    corrupt[corrupt.size() / 2] ^= 0xff;
    corrupt[corrupt.size() / 2 + 1] ^= 0xff;
    EXPECT_NE(PngCodec::Decode(corrupt.data(), corrupt.size(), &image), B_OK);
}

TEST(PngCodecTest, FileErrorsAreReported)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    RgbaImage image;
    EXPECT_EQ(PngCodec::Load(dir.File("missing.png"), &image), B_ENTRY_NOT_FOUND);
    RgbaImage original = Sample();
    EXPECT_EQ(PngCodec::Save(dir.File("no/such/folder/a.png"), original.pixels.data(), 4, 2, 16), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(dir.Count(), 0);

    // Saving over an existing picture replaces it whole.
    ASSERT_EQ(PngCodec::Save(dir.File("b.png"), original.pixels.data(), 4, 2, 16), B_OK);
    // The row length stays 16 while only two pixels of the first row are used; the smaller size
    // read back shows that the new picture replaced the old.
    ASSERT_EQ(PngCodec::Save(dir.File("b.png"), original.pixels.data(), 2, 1, 16), B_OK);
    ASSERT_EQ(PngCodec::Load(dir.File("b.png"), &image), B_OK);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(dir.Count(), 1);
}
