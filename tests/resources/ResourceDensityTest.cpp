// The pictures at 2x and 3x that come with a fetched picture where a screen
// asks for them: drawn at the larger size (not blown up from 1x), exactly 2
// and 3 times the picture, in its colour space, while the picture itself
// stays as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "App.h"
#include "Bitmap.h"

namespace {

struct Line {
    std::string name;
    int32 width;
    int32 height;
};

// Every picture of the build's table.
std::vector<Line> TableLines()
{
    std::vector<Line> lines;
    std::ifstream table(std::string(TBX_SOURCE_DIR) + "/resources/pictures.tsv");
    std::string text;
    while (std::getline(table, text)) {
        std::istringstream fields(text);
        Line line;
        std::string id;
        std::getline(fields, line.name, '\t');
        std::getline(fields, id, '\t');
        fields >> line.width >> line.height;
        lines.push_back(line);
    }
    return lines;
}

struct Rgba {
    double red, green, blue, alpha;
};

// An 8-bit reading of a pixel of the 32-bit spaces, B_RGB16 and B_RGBA15.
Rgba PixelOf(const BBitmap& bitmap, int32 x, int32 y)
{
    const auto* row = static_cast<const uint8*>(bitmap.Bits()) + y * bitmap.BytesPerRow();
    switch (bitmap.ColorSpace()) {
        case B_RGB16: {
            const uint32 v = row[x * 2] | (row[x * 2 + 1] << 8);
            return {(v >> 11) * 255 / 31.0, ((v >> 5) & 63) * 255 / 63.0, (v & 31) * 255 / 31.0,
                255};
        }
        case B_RGB15:
        case B_RGBA15: {
            const uint32 v = row[x * 2] | (row[x * 2 + 1] << 8);
            const double alpha = bitmap.ColorSpace() == B_RGB15 || (v >> 15) != 0 ? 255 : 0;
            return {((v >> 10) & 31) * 255 / 31.0, ((v >> 5) & 31) * 255 / 31.0,
                (v & 31) * 255 / 31.0, alpha};
        }
        default:
            return {double(row[x * 4 + 2]), double(row[x * 4 + 1]), double(row[x * 4]),
                bitmap.ColorSpace() == B_RGBA32 ? double(row[x * 4 + 3]) : 255};
    }
}

double Distance(const Rgba& a, const Rgba& b)
{
    // Colour counts only where there is some; transparent pixels have none.
    const double colour = (a.alpha == 0 && b.alpha == 0) ? 0
        : (std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue)) / 3;
    return std::max(colour, std::abs(a.alpha - b.alpha));
}

int32 WidthOf(const BBitmap& bitmap)
{
    return bitmap.Bounds().IntegerWidth() + 1;
}

int32 HeightOf(const BBitmap& bitmap)
{
    return bitmap.Bounds().IntegerHeight() + 1;
}

class ResourceDensityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(fApp.InitCheck(), B_OK);
        App::SetResourceDensity(BBitmap::kMaxDensity);
    }
    void TearDown() override { App::SetResourceDensity(1); }

    static std::unique_ptr<BBitmap> Fetch(const std::string& name)
    {
        return std::unique_ptr<BBitmap>(App::FetchResourceBitmap(name.c_str()));
    }

    App fApp{App::kNoStartUp};
};

TEST_F(ResourceDensityTest, EveryPictureComesAtTwoAndThreeTimesItsSize)
{
    const std::vector<Line> lines = TableLines();
    ASSERT_EQ(lines.size(), 58u);
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        std::unique_ptr<BBitmap> bitmap = Fetch(line.name);
        ASSERT_NE(bitmap, nullptr);
        // The picture itself is the catalogue's.
        EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, line.width - 1, line.height - 1));
        EXPECT_EQ(bitmap->Density(1), bitmap.get());
        for (int32 scale : {2, 3}) {
            const BBitmap* density = bitmap->Density(scale);
            ASSERT_NE(density, nullptr) << "at " << scale << "x";
            EXPECT_EQ(density->Bounds(),
                BRect(0, 0, line.width * scale - 1, line.height * scale - 1));
            EXPECT_EQ(density->ColorSpace(), bitmap->ColorSpace());
        }
    }
}

// Each block of scale x scale device pixels, averaged, gives back about the
// picture's pixel (the same design in the same place), yet the pixels
// inside the blocks are not all copies of it (drawn, not blown up).
struct Drawn {
    const char* name;
    int32 scale;
};

class DrawnAtTheScale : public ResourceDensityTest,
                        public ::testing::WithParamInterface<Drawn> {};

// The mean distance between the picture's pixels and the blocks of the
// density averaged, with the density read `shift` logical pixels to the
// right (outside it reads as clear).
double BlockError(const BBitmap& bitmap, const BBitmap& density, int32 scale, int32 shift)
{
    double error = 0;
    for (int32 y = 0; y < HeightOf(bitmap); y++) {
        for (int32 x = 0; x < WidthOf(bitmap); x++) {
            Rgba mean{0, 0, 0, 0};
            for (int32 dy = 0; dy < scale; dy++) {
                for (int32 dx = 0; dx < scale; dx++) {
                    const int32 sx = (x + shift) * scale + dx;
                    const Rgba p = sx < WidthOf(density)
                        ? PixelOf(density, sx, y * scale + dy) : Rgba{0, 0, 0, 0};
                    // Colours weighted by coverage, as a downscale does.
                    mean.red += p.red * p.alpha;
                    mean.green += p.green * p.alpha;
                    mean.blue += p.blue * p.alpha;
                    mean.alpha += p.alpha;
                }
            }
            if (mean.alpha > 0) {
                mean.red /= mean.alpha;
                mean.green /= mean.alpha;
                mean.blue /= mean.alpha;
            }
            mean.alpha /= scale * scale;
            error += Distance(mean, PixelOf(bitmap, x, y));
        }
    }
    return error / (WidthOf(bitmap) * HeightOf(bitmap));
}

TEST_P(DrawnAtTheScale, IsTheSameDesignWithFinerDetail)
{
    const Drawn drawn = GetParam();
    std::unique_ptr<BBitmap> bitmap = Fetch(drawn.name);
    ASSERT_NE(bitmap, nullptr);
    const BBitmap* density = bitmap->Density(drawn.scale);
    ASSERT_NE(density, nullptr);
    const int32 s = drawn.scale;
    // Edges drawn finer differ from the coarse ones of 1x, but far less
    // than the same design one pixel off.
    const double error = BlockError(*bitmap, *density, s, 0);
    EXPECT_LT(error, 20.0);
    EXPECT_LT(error * 2, BlockError(*bitmap, *density, s, 1)) << "the design moved";

    int32 unlikeNeighbour = 0;
    for (int32 y = 0; y < HeightOf(*density); y++)
        for (int32 x = 0; x < WidthOf(*density); x++)
            if (Distance(PixelOf(*density, x, y), PixelOf(*bitmap, x / s, y / s)) > 24)
                unlikeNeighbour++;
    EXPECT_GT(unlikeNeighbour, WidthOf(*density) * HeightOf(*density) / 20)
        << "a blown-up copy of 1x";
}

INSTANTIATE_TEST_SUITE_P(Pictures, DrawnAtTheScale,
    ::testing::Values(Drawn{"knob", 2}, Drawn{"knob", 3}, Drawn{"rubber", 2},
        Drawn{"rubber", 3}, Drawn{"note_on", 2}, Drawn{"cursor_pfeil", 2},
        Drawn{"cursor_pfeil", 3}, Drawn{"about:logo", 2}),
    [](const ::testing::TestParamInfo<Drawn>& test) {
        std::string name = test.param.name;
        for (char& c : name)
            if (c == ':')
                c = '_';
        return name + "_" + std::to_string(test.param.scale) + "x";
    });

// The grip has one-bit alpha and is drawn without anti-aliasing: at every
// scale only fully opaque and fully clear pixels, and about scale^2 times
// the opaque area of 1x.
TEST_F(ResourceDensityTest, TheGripStaysCrispAtEveryScale)
{
    std::unique_ptr<BBitmap> grip = Fetch("sidegrip0");
    ASSERT_NE(grip, nullptr);
    auto opaqueArea = [](const BBitmap& bitmap) {
        int32 opaque = 0;
        for (int32 y = 0; y < HeightOf(bitmap); y++)
            for (int32 x = 0; x < WidthOf(bitmap); x++)
                opaque += PixelOf(bitmap, x, y).alpha == 255 ? 1 : 0;
        return opaque;
    };
    const int32 area = opaqueArea(*grip);
    ASSERT_GT(area, 100);
    for (int32 scale : {2, 3}) {
        const BBitmap* density = grip->Density(scale);
        ASSERT_NE(density, nullptr);
        EXPECT_NEAR(opaqueArea(*density), area * scale * scale, area * scale * scale * 0.05)
            << "at " << scale << "x";
    }
}

// The toolbar's light top row is one logical row: scale device rows, the
// same across, and the row below them clearly darker.
TEST_F(ResourceDensityTest, TheToolbarsTopEdgeIsOneLogicalRow)
{
    std::unique_ptr<BBitmap> strip = Fetch("toolbar_hg");
    ASSERT_NE(strip, nullptr);
    for (int32 scale : {2, 3}) {
        SCOPED_TRACE(std::to_string(scale) + "x");
        const BBitmap* density = strip->Density(scale);
        ASSERT_NE(density, nullptr);
        const Rgba top = PixelOf(*strip, 0, 0);
        for (int32 y = 0; y < scale; y++)
            for (int32 x : {0, 17, WidthOf(*density) - 1})
                EXPECT_LT(Distance(PixelOf(*density, x, y), top), 4) << x << ", " << y;
        EXPECT_GT(Distance(PixelOf(*density, 0, scale), top), 8);
    }
}

}   // namespace

namespace {

// A screen of scale 1 shows no density: fetched pictures carry none, and so
// cost their own pixels only.
TEST(ResourceDensityAtScaleOne, PicturesCarryOnlyWhatAScreenShows)
{
    App app{App::kNoStartUp};
    ASSERT_EQ(app.InitCheck(), B_OK);
    App::SetResourceDensity(1);
    std::unique_ptr<BBitmap> knob = App::FetchResourceBitmap("knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_FALSE(knob->HasDensity(2));
    EXPECT_FALSE(knob->HasDensity(3));
    App::SetResourceDensity(2);
    knob = App::FetchResourceBitmap("knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(knob->HasDensity(2));
    EXPECT_FALSE(knob->HasDensity(3));
    App::SetResourceDensity(1);
}

}   // namespace
