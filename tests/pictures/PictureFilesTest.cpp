// The pictures stored with the program: the table the build reads
// (resources/pictures.tsv) against the catalogue the program fetches from,
// and every PNG against what its colour space can hold and what the
// drawing code needs of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PictureImage.h"

namespace {

using picture_files::Image;
using picture_files::IsLevel;
using picture_files::LoadImage;

// Compares the picture table with a catalogue written out by hand, and then the decoded images
// with what the table says about them. Table and images are loaded once for the whole suite into
// static storage, which the tests only read. Problems found while loading are not reported there:
// a malformed line stays in the list with impossible values and an unreadable image is left out of
// the map, so that the tests fail on them by name. The desktop icons are not in the table and are
// loaded by their own test.
const std::string kResources = std::string(TBX_SOURCE_DIR) + "/resources/";

// What the table must say about one picture. The name is the key of the map, and the file name is
// checked separately because it follows from the name.
struct Expected {
    int id;
    int width;
    int height;
    std::string space;
};

// The catalogue as the program knows it, written out independently of the
// generator.
std::map<std::string, Expected> ExpectedCatalogue()
{
    std::map<std::string, Expected> c{
        {"hgpattern", {0, 200, 89, "B_RGB16"}},
        {"button_instr", {1, 96, 16, "B_RGB16"}},
        {"knob", {2, 18, 18, "B_RGBA32"}},
        {"toolbar_hg", {3, 32, 27, "B_RGB16"}},
        {"dropfield", {4, 98, 18, "B_RGB15"}},
        {"cursor_pfeil", {5, 18, 7, "B_RGBA32"}},
        {"skala", {6, 102, 6, "B_RGB15"}},
        {"play0", {7, 25, 26, "B_RGB16"}},
        {"play1", {8, 25, 26, "B_RGB16"}},
        {"stop0", {9, 25, 26, "B_RGB16"}},
        {"stop1", {10, 25, 26, "B_RGB16"}},
        {"sidegrip0", {11, 13, 19, "B_RGBA15"}},
        {"sidegrip1", {12, 13, 19, "B_RGBA15"}},
        {"note_on", {13, 16, 15, "B_RGBA32"}},
        {"rubber", {14, 16, 15, "B_RGBA32"}},
        {"note_off", {15, 16, 15, "B_RGBA32"}},
        {"velocity", {16, 10, 10, "B_RGBA32"}},
        {"transpose", {17, 10, 10, "B_RGBA32"}},
        {"stereo", {18, 10, 10, "B_RGBA32"}},
        {"1mousebutton", {19, 35, 26, "B_RGBA32"}},
        {"2mousebuttons1", {20, 35, 25, "B_RGB16"}},
        {"2mousebuttons2", {21, 35, 25, "B_RGB16"}},
        {"3mousebuttons1", {22, 35, 25, "B_RGB16"}},
        {"3mousebuttons2", {23, 35, 25, "B_RGBA32"}},
        {"3mousebuttons3", {24, 35, 25, "B_RGB16"}},
        {"pause1", {25, 25, 26, "B_RGB16"}},
        {"pause0", {26, 25, 26, "B_RGB16"}},
        {"trash0", {61, 20, 20, "B_RGB16"}},
        {"trash1", {62, 20, 20, "B_RGB16"}},
        {"display", {63, 33, 18, "B_RGBA32"}},
        {"nr_leer", {64, 16, 18, "B_RGBA32"}},
        {"nr_leer_active", {65, 16, 18, "B_RGBA32"}},
        {"about:oben", {100, 32, 61, "B_RGB32"}},
        {"about:logo", {101, 103, 33, "B_RGBA32"}},
    };
    // The numbered pictures take the ids 37 to 48 (normal) and 49 to 60 (active), which ends just
    // before "trash0" at 61. These 24 and the 34 above make 58.
    for (int n = 1; n <= 12; ++n) {
        c[std::to_string(n) + "_normal"] = {36 + n, 16, 18, "B_RGB16"};
        c[std::to_string(n) + "_active"] = {48 + n, 16, 18, "B_RGB16"};
    }
    return c;
}

struct TableLine {
    std::string name;
    int id;
    int width;
    int height;
    std::string space;
    std::string file;
};

std::vector<std::string> SplitTabs(const std::string& line)
{
    // An empty field between two tabs is kept, but one after a final tab is not: "a", tab, tab,
    // "b" gives three fields and "a", tab gives one. A line without its file name therefore has
    // fewer than six fields.
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t'))
        fields.push_back(field);
    return fields;
}

class PictureFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Loaded once because decoding every picture again for each test would be repeated work.
        // The tests must not change what they share here.
        sLines = new std::vector<TableLine>;
        sImages = new std::map<std::string, Image>;
        std::ifstream table(kResources + "pictures.tsv");
        std::string line;
        while (std::getline(table, line)) {
            const std::vector<std::string> f = SplitTabs(line);
            if (f.size() != 6) {
                // The whole line becomes the name, so it still counts as a line and then fails as
                // a name the catalogue does not have, with its text in the message.
                sLines->push_back({line, -1, -1, -1, "", ""});
                continue;
            }
            // The order of the columns is name, id, width, height, colour space, file.
            sLines->push_back({f[0], std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), f[4],
                f[5]});
            Image image;
            // Moved into the map to avoid copying the pixels. If loading fails, the name has no
            // entry and Picture() returns null.
            if (LoadImage(kResources + f[5], image))
                (*sImages)[f[0]] = std::move(image);
        }
    }

    static void TearDownTestSuite()
    {
        delete sLines;
        delete sImages;
        // Cleared so that no pointer to deleted storage is left if the suite is set up again.
        sLines = nullptr;
        sImages = nullptr;
    }

    static const Image* Picture(const std::string& name)
    {
        // A lookup that does not insert, so asking for a missing picture leaves the shared map as
        // it was. The result belongs to the map and must not be deleted.
        auto found = sImages->find(name);
        return found == sImages->end() ? nullptr : &found->second;
    }

    // Owned by the suite: created in SetUpTestSuite() and deleted in TearDownTestSuite(). Between
    // the two they are not null.
    static std::vector<TableLine>* sLines;
    static std::map<std::string, Image>* sImages;
};

std::vector<TableLine>* PictureFilesTest::sLines = nullptr;
std::map<std::string, Image>* PictureFilesTest::sImages = nullptr;

TEST_F(PictureFilesTest, TableListsTheWholeCatalogueOnce)
{
    const std::map<std::string, Expected> expected = ExpectedCatalogue();
    // Guards the list above itself: a key given twice there would collapse into one entry and make
    // the map smaller.
    ASSERT_EQ(expected.size(), 58u);
    EXPECT_EQ(sLines->size(), 58u);

    std::set<std::string> names;
    std::set<int> ids;
    for (const TableLine& line : *sLines) {
        SCOPED_TRACE(line.name);
        // insert() reports false in second if the value was already in the set.
        EXPECT_TRUE(names.insert(line.name).second) << "name listed twice";
        EXPECT_TRUE(ids.insert(line.id).second) << "id listed twice";
        auto entry = expected.find(line.name);
        // Must stop the test, since the lines below read through the iterator.
        ASSERT_NE(entry, expected.end()) << "not a catalogue picture";
        EXPECT_EQ(line.id, entry->second.id);
        EXPECT_EQ(line.width, entry->second.width);
        EXPECT_EQ(line.height, entry->second.height);
        EXPECT_EQ(line.space, entry->second.space);
    }
    // Every name seen is in the catalogue by now, so equal counts mean that none is missing.
    EXPECT_EQ(names.size(), expected.size());
}

TEST_F(PictureFilesTest, FileNamesAreTheNamesWithoutColons)
{
    for (const TableLine& line : *sLines) {
        // The rule: each colon becomes an underscore and ".png" is added, so "about:logo" is
        // stored in about_logo.png.
        std::string file = line.name;
        std::replace(file.begin(), file.end(), ':', '_');
        EXPECT_EQ(line.file, file + ".png") << line.name;
    }
    // The two names with a colon are also written out in full, so that this check does not depend
    // on the replacement above.
    const std::map<std::string, std::string> colonNames{
        {"about:oben", "about_oben.png"}, {"about:logo", "about_logo.png"}};
    for (const TableLine& line : *sLines) {
        if (colonNames.count(line.name)) {
            EXPECT_EQ(line.file, colonNames.at(line.name));
        }
    }
}

TEST_F(PictureFilesTest, EveryPictureHasItsSize)
{
    for (const TableLine& line : *sLines) {
        SCOPED_TRACE(line.name);
        const Image* image = Picture(line.name);
        // Stops at the first missing picture, because its size could not be read through a null
        // pointer.
        ASSERT_NE(image, nullptr) << "missing or unreadable: " << line.file;
        EXPECT_EQ(image->width, line.width);
        EXPECT_EQ(image->height, line.height);
    }
}

TEST_F(PictureFilesTest, PicturesHoldOnlyWhatTheirColourSpaceHolds)
{
    // The limits of a colour space: opaque asks for alpha 255 everywhere, oneBitAlpha allows 0 and
    // 255 only, and with neither set any alpha will do.
    struct Rule {
        bool opaque;
        bool oneBitAlpha;
        int bits[3];  // red, green, blue; 8 = any value
    };
    const std::map<std::string, Rule> rules{
        {"B_RGB16", {true, false, {5, 6, 5}}},
        {"B_RGB15", {true, false, {5, 5, 5}}},
        {"B_RGBA15", {false, true, {5, 5, 5}}},
        {"B_RGB32", {true, false, {8, 8, 8}}},
        {"B_RGBA32", {false, false, {8, 8, 8}}},
    };
    for (const TableLine& line : *sLines) {
        SCOPED_TRACE(line.name + " " + line.space);
        const Image* image = Picture(line.name);
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(rules.count(line.space));
        const Rule& rule = rules.at(line.space);
        // Counted apart, so that a failure tells a wrong alpha from a wrong colour. Counting also
        // gives one message per picture instead of one per pixel.
        int translucent = 0;
        int offLevel = 0;
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const uint8_t* p = image->At(x, y);
                // p holds red, green, blue and alpha in this order, one byte each.
                if ((rule.opaque && p[3] != 255)
                    || (rule.oneBitAlpha && p[3] != 0 && p[3] != 255)) {
                    ++translucent;
                }
                // The colour of a pixel that is not solid is not checked, as the condition on
                // alpha ends the loop before the first channel.
                for (int c = 0; c < 3 && p[3] == 255; ++c) {
                    // In B_RGB16 green has 6 bits and so 64 levels, red and blue have 5 bits and
                    // 32 levels each.
                    if (rule.bits[c] < 8 && !IsLevel(p[c], rule.bits[c]))
                        ++offLevel;
                }
            }
        }
        EXPECT_EQ(translucent, 0) << "pixels the colour space cannot hold as they are";
        EXPECT_EQ(offLevel, 0) << "channel values that change in the conversion";
    }
}

// Pictures drawn over other drawing show it through where they are not
// solid: outside the knob's disc, the display's rounded bezel and the
// grip's round end, around the symbols and the wordmark.
TEST_F(PictureFilesTest, PicturesWithAlphaAreTransparentAroundTheirShape)
{
    for (const char* name : {"knob", "display", "sidegrip0", "sidegrip1", "cursor_pfeil",
             "note_on", "note_off", "rubber", "velocity", "transpose", "stereo",
             "1mousebutton", "3mousebuttons2", "nr_leer", "nr_leer_active", "about:logo"}) {
        SCOPED_TRACE(name);
        const Image* image = Picture(name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Alpha(0, 0), 0) << "top left corner";
        // The bottom right corner is held to less than the top left one: a soft edge may reach it,
        // but it must not be solid.
        EXPECT_LT(image->Alpha(image->width - 1, image->height - 1), 255)
            << "bottom right corner";
    }
}

TEST_F(PictureFilesTest, KnobIsASolidDiscWithTransparentCorners)
{
    const Image* knob = Picture("knob");
    ASSERT_NE(knob, nullptr);
    // The picture is 18 pixels wide and high, so 17 is the last column and row.
    for (auto [x, y] : {std::pair{0, 0}, {17, 0}, {0, 17}, {17, 17}})
        EXPECT_EQ(knob->Alpha(x, y), 0) << x << "," << y;
    // Where the control's indicator dot runs, 6.5 pixels from the centre,
    // and at the centre, the knob is solid.
    for (double angle = 0; angle < 2 * M_PI; angle += 0.25) {
        // Steps of 0.25 give 26 points on the circle. At angle 0 the point is x = 9 and y = 15.5,
        // cut to 15. The coordinates stay between 2 and 15, inside the picture.
        const int x = int(9 + 6.5 * std::sin(angle));
        const int y = int(9 + 6.5 * std::cos(angle));
        EXPECT_EQ(knob->Alpha(x, y), 255) << x << "," << y;
    }
    // With 18 pixels the centre lies between pixels 8 and 9, so (8, 8) is one of the four around
    // it.
    EXPECT_EQ(knob->Alpha(8, 8), 255);
}

TEST_F(PictureFilesTest, DisplayGlassIsLightWhereTheValueIsDrawn)
{
    // The value is drawn in translucent black into the box (2, 3)..(30, 14);
    // it can only be read on a light, solid glass.
    const Image* display = Picture("display");
    ASSERT_NE(display, nullptr);
    for (int y = 3; y <= 14; ++y) {
        for (int x = 3; x <= 30; ++x) {
            const uint8_t* p = display->At(x, y);
            EXPECT_EQ(p[3], 255) << x << "," << y;
            // The mean of the three channels, rounded down, has to be at least 151, which is a sum
            // of 453 or more.
            EXPECT_GT((p[0] + p[1] + p[2]) / 3, 150) << x << "," << y;
        }
    }
}

// The window background is tiled: the step across its edges (last column
// to first, last row to first) must look like any step inside it.
TEST_F(PictureFilesTest, BackgroundTilesWithoutSeam)
{
    const Image* texture = Picture("hgpattern");
    ASSERT_NE(texture, nullptr);
    ExpectTilesWithoutSeam(*texture);
}

// Opaque pictures that sit on a toolbar carry the toolbar's rows at their
// edges, so that no box shows around them; the toolbar is the same in
// every column, so this holds wherever they are placed across it.
TEST_F(PictureFilesTest, OpaqueToolbarPicturesBlendIntoTheToolbar)
{
    const Image* toolbar = Picture("toolbar_hg");
    ASSERT_NE(toolbar, nullptr);
    for (int y = 0; y < toolbar->height; ++y) {
        // Column 0 is the reference, so the comparison starts at 1. Once this holds, the corners
        // below need to be compared with column 0 only.
        for (int x = 1; x < toolbar->width; ++x) {
            ASSERT_EQ(std::memcmp(toolbar->At(x, y), toolbar->At(0, y), 4), 0)
                << "toolbar column " << x << " row " << y;
        }
    }
    struct Placement {
        const char* name;
        int row;  // the toolbar row of the picture's top edge
    };
    // "1mousebutton" and "3mousebuttons2" are left out because they have alpha and let the toolbar
    // show through. The first element names its type, from which the type of the list is deduced.
    for (const Placement& placement : {Placement{"play0", 0}, {"play1", 0}, {"stop0", 0},
             {"stop1", 0}, {"pause0", 0}, {"pause1", 0}, {"trash0", 4}, {"trash1", 4},
             {"2mousebuttons1", 1}, {"2mousebuttons2", 1}, {"3mousebuttons1", 1},
             {"3mousebuttons3", 1}}) {
        SCOPED_TRACE(placement.name);
        const Image* picture = Picture(placement.name);
        ASSERT_NE(picture, nullptr);
        const int bottom = picture->height - 1;
        const int right = picture->width - 1;
        for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}) {
            // Compares all four bytes, alpha included. "trash0" covers the rows 4 to 23 and
            // "2mousebuttons1" the rows 1 to 25, so the row index stays inside the strip's 27
            // rows.
            EXPECT_EQ(std::memcmp(picture->At(x, y), toolbar->At(0, placement.row + y), 4), 0)
                << "corner " << x << "," << y;
        }
    }
}

TEST_F(PictureFilesTest, IconsExistInTheDesktopSizes)
{
    // Two kinds in six sizes make twelve files, with names such as tamborix-16.png and
    // tamborix-song-256.png.
    for (const char* kind : {"tamborix-", "tamborix-song-"}) {
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const std::string file = kResources + "icons/" + kind + std::to_string(size) + ".png";
            SCOPED_TRACE(file);
            Image icon;
            // Stops at the first icon that cannot be loaded, since the checks below need its
            // pixels.
            ASSERT_TRUE(LoadImage(file, icon));
            EXPECT_EQ(icon.width, size);
            EXPECT_EQ(icon.height, size);
            // The bottom left corner is the one tested. At size 16 that is pixel (0, 15), and the
            // middle is (8, 8).
            EXPECT_EQ(icon.Alpha(0, size - 1), 0) << "icons lie on a transparent ground";
            EXPECT_EQ(icon.Alpha(size / 2, size / 2), 255) << "and are solid in the middle";
        }
    }
}

}  // namespace
