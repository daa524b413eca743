// The pictures for high-density screens in resources/2x and resources/3x:
// every picture of the table at exactly two and three times its size,
// holding only what its colour space holds, and keeping what the drawing
// code needs of the 1x picture at the larger size too (the texture tiles,
// the toolbar pictures carry the toolbar's rows, shapes with alpha stay
// clear around them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PictureImage.h"

namespace {

using picture_files::Image;
using picture_files::IsLevel;
using picture_files::LoadImage;

// Checks the enlarged pictures against the same table that gives the 1x sizes. For each test the
// fixture reads the table again and loads the pictures of one scale into a map by name, and the
// tests then look them up there. A picture that cannot be loaded is simply absent from the map, so
// a test has to check the pointer from the lookup before using it. The whole set of tests runs
// once per scale.
const std::string kResources = std::string(TBX_SOURCE_DIR) + "/resources/";

struct Line {
    std::string name;
    int width = 0;
    int height = 0;
    std::string space;
    std::string file;
};

std::vector<Line> TableLines()
{
    // A table that cannot be opened gives an empty vector, which the expected count of 58 lines
    // turns into a failure.
    std::vector<Line> lines;
    std::ifstream table(kResources + "pictures.tsv");
    std::string text;
    while (std::getline(table, text)) {
        std::istringstream fields(text);
        Line line;
        std::string id;
        // Name and id are cut at tabs, the other fields at any white space. The id is read only to
        // get past it.
        std::getline(fields, line.name, '\t');
        std::getline(fields, id, '\t');
        fields >> line.width >> line.height >> line.space >> line.file;
        lines.push_back(line);
    }
    return lines;
}

class DensityPictureFilesTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        for (const Line& line : TableLines()) {
            Image image;
            // A failed load is not reported here but by the test that misses the picture.
            if (LoadImage(Folder() + line.file, image))
                fImages[line.name] = std::move(image);
        }
    }

    int Scale() const { return GetParam(); }
    // At scale 2 this is the "2x/" folder under the resources.
    std::string Folder() const { return kResources + std::to_string(Scale()) + "x/"; }

    const Image* Picture(const std::string& name) const
    {
        // find() is used because operator[] would add an empty image for an unknown name. The
        // pointer stays valid as long as the fixture, since the map is not changed after SetUp().
        auto found = fImages.find(name);
        return found == fImages.end() ? nullptr : &found->second;
    }

    std::map<std::string, Image> fImages;
};

TEST_P(DensityPictureFilesTest, EveryPictureHasItsSizeTimesTheScale)
{
    const std::vector<Line> lines = TableLines();
    ASSERT_EQ(lines.size(), 58u);
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        const Image* image = Picture(line.name);
        ASSERT_NE(image, nullptr) << Folder() + line.file;
        // A knob of 18 by 18 must be 36 by 36 at scale 2 and 54 by 54 at scale 3.
        EXPECT_EQ(image->width, line.width * Scale());
        EXPECT_EQ(image->height, line.height * Scale());
    }
}

TEST_P(DensityPictureFilesTest, PicturesHoldOnlyWhatTheirColourSpaceHolds)
{
    // What a colour space allows: whether alpha must be 255, whether it may only be 0 or 255, and
    // the bits of red, green and blue. With 5 bits a channel has 32 levels, with 6 bits 64.
    struct Rule {
        bool opaque;
        bool oneBitAlpha;
        int bits[3];
    };
    const std::map<std::string, Rule> rules{
        {"B_RGB16", {true, false, {5, 6, 5}}},
        {"B_RGB15", {true, false, {5, 5, 5}}},
        {"B_RGBA15", {false, true, {5, 5, 5}}},
        {"B_RGB32", {true, false, {8, 8, 8}}},
        {"B_RGBA32", {false, false, {8, 8, 8}}},
    };
    for (const Line& line : TableLines()) {
        SCOPED_TRACE(line.name);
        const Image* image = Picture(line.name);
        ASSERT_NE(image, nullptr);
        // Checked first because at() throws for a colour space that is not in the map.
        ASSERT_TRUE(rules.count(line.space)) << line.space;
        const Rule& rule = rules.at(line.space);
        int wrong = 0;
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const uint8_t* p = image->At(x, y);
                if ((rule.opaque && p[3] != 255) || (rule.oneBitAlpha && p[3] != 0 && p[3] != 255))
                    ++wrong;
                // Colours count only in solid pixels, so the loop ends at once for other alpha
                // values. Channels of 8 bits can hold any value and are skipped.
                for (int c = 0; c < 3 && p[3] == 255; ++c)
                    if (rule.bits[c] < 8 && !IsLevel(p[c], rule.bits[c]))
                        ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_P(DensityPictureFilesTest, ShapesWithAlphaAreClearAroundThem)
{
    for (const char* name : {"knob", "display", "sidegrip0", "cursor_pfeil", "note_on",
             "note_off", "rubber", "velocity", "1mousebutton", "nr_leer", "about:logo"}) {
        SCOPED_TRACE(name);
        const Image* image = Picture(name);
        ASSERT_NE(image, nullptr);
        // The top left corner must be fully clear, while the bottom right one may be partly
        // covered as long as it is not solid.
        EXPECT_EQ(image->Alpha(0, 0), 0);
        EXPECT_LT(image->Alpha(image->width - 1, image->height - 1), 255);
    }
}

TEST_P(DensityPictureFilesTest, BackgroundTilesWithoutSeam)
{
    const Image* texture = Picture("hgpattern");
    ASSERT_NE(texture, nullptr);
    ExpectTilesWithoutSeam(*texture);
}

// As at 1x: the strip is the same in every column, and the opaque toolbar
// pictures carry its rows, at the scale, at their corners.
TEST_P(DensityPictureFilesTest, OpaqueToolbarPicturesBlendIntoTheToolbar)
{
    const Image* toolbar = Picture("toolbar_hg");
    ASSERT_NE(toolbar, nullptr);
    for (int y = 0; y < toolbar->height; ++y)
        for (int x = 1; x < toolbar->width; ++x)
            ASSERT_EQ(std::memcmp(toolbar->At(x, y), toolbar->At(0, y), 4), 0) << x << "," << y;
    struct Placement {
        const char* name;
        // The strip's row at the picture's top edge, in 1x pixels. It is multiplied by the scale
        // below.
        int row;
    };
    // The first element names its type because the list's element type is deduced from it.
    for (const Placement& placement : {Placement{"play0", 0}, {"stop1", 0}, {"pause0", 0},
             {"trash0", 4}, {"trash1", 4}, {"2mousebuttons1", 1}, {"3mousebuttons3", 1}}) {
        SCOPED_TRACE(placement.name);
        const Image* picture = Picture(placement.name);
        ASSERT_NE(picture, nullptr);
        const int bottom = picture->height - 1;
        const int right = picture->width - 1;
        // At scale 2 "trash0" starts at strip row 4 * 2 = 8 and is 40 high, so its bottom corners
        // are compared with row 8 + 39 = 47 of 54.
        for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}) {
            EXPECT_EQ(std::memcmp(picture->At(x, y),
                          toolbar->At(0, (placement.row * Scale() + y) % toolbar->height), 4),
                0)
                << "corner " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, DensityPictureFilesTest, ::testing::Values(2, 3),
    [](const ::testing::TestParamInfo<int>& test) {
        // Gives the names At2x and At3x. Test names may hold only letters, digits and underscores.
        return "At" + std::to_string(test.param) + "x";
    });

}   // namespace
