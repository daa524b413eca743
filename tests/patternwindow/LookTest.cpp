// What the Pattern window looks like.

#include "PatternWindowSupport.h"

#include <cstdlib>
#include <filesystem>

#include "MessageCodes.h"
#include "PngCodec.h"
#include "ScaleName.h"

using namespace patternwindow_test;

namespace {

// A beat: bass drum, snare, closed and open hi-hat, with note-offs.
std::vector<BMessage> beat()
{
    std::vector<BMessage> rows;
    rows.push_back(MakeRowRecord(36, 110, {{0, 1}, {64, 1}, {128, 1}, {160, 1}, {192, 1}}));
    rows.push_back(MakeRowRecord(38, 100, {{32, 1}, {96, 1}, {160, 1}, {224, 1}, {240, 2}}));
    std::initializer_list<std::pair<int32, int8>> hats = {{0, 1}, {16, 1}, {32, 1}, {48, 1},
        {64, 1}, {80, 1}, {96, 1}, {112, 1}, {128, 1}, {144, 1}, {176, 1}, {208, 1}};
    rows.push_back(MakeRowRecord(42, 70, hats));
    rows.push_back(MakeRowRecord(46, 90, {{152, 1}, {168, 2}, {248, 1}}));
    return rows;
}

TestImage crop(const TestImage& image, BRect area)
{
    TestImage part;
    part.width = area.IntegerWidth() + 1;
    part.height = area.IntegerHeight() + 1;
    part.pixels.resize(static_cast<size_t>(part.width) * part.height);
    for (int32 y = 0; y < part.height; y++)
        for (int32 x = 0; x < part.width; x++) {
            const int32 sx = x + static_cast<int32>(area.left);
            const int32 sy = y + static_cast<int32>(area.top);
            part.pixels[static_cast<size_t>(y) * part.width + x]
                = image.Contains(sx, sy) ? image.pixels[static_cast<size_t>(sy) * image.width + sx] : 0;
        }
    return part;
}

// The reference picture of the window; written again only on purpose,
// with TBX_UPDATE_GOLDEN=1 in the environment, after a person has looked
// at the new one.
std::string golden_path()
{
    return std::string(TBX_SOURCE_DIR) + "/tests/patternwindow/golden/pattern-window.png";
}

bool asked(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && std::string(value) == "1";
}

bool save_png(const TestImage& image, const std::string& path)
{
    std::vector<uint8> bytes;
    bytes.reserve(image.pixels.size() * 4);
    for (uint32_t pixel : image.pixels) {
        bytes.push_back(static_cast<uint8>(pixel));
        bytes.push_back(static_cast<uint8>(pixel >> 8));
        bytes.push_back(static_cast<uint8>(pixel >> 16));
        bytes.push_back(255);
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return PngCodec::Save(path, bytes.data(), image.width, image.height, image.width * 4) == B_OK;
}

int32 channel_difference(uint32_t a, const uint8* b)
{
    int32 worst = 0;
    for (int32 shift : {0, 8, 16}) {
        const int32 difference = std::abs(static_cast<int32>((a >> shift) & 0xff) - b[shift / 8]);
        worst = std::max(worst, difference);
    }
    return worst;
}

}   // namespace

TEST_F(PatternWindowTest, Screenshot)
{
    LoadRows(beat());
    Screenshot("beat");
    const TestImage shown = desktop.WindowPixels(window);
    TestDesktop::WritePng(crop(shown, BRect(0, 0, 330, 140)).Enlarged(3), ScreenshotPath("zoom-left"));
    TestDesktop::WritePng(crop(shown, BRect(313, 0, 643, 140)).Enlarged(3), ScreenshotPath("zoom-right"));
    TestDesktop::WritePng(crop(shown, BRect(0, 120, 200, shown.height - 1)).Enlarged(5), ScreenshotPath("zoom-ghost"));
    TestDesktop::WritePng(crop(shown, BRect(540, 120, 643, shown.height - 1)).Enlarged(5), ScreenshotPath("zoom-ghost-right"));
    // While a note-on button is held the mark follows the pointer.
    desktop.MoveTo(Row(3)->StepGrid(), CellPoint(3, 200));
    desktop.Press(B_TERTIARY_MOUSE_BUTTON);
    desktop.MoveTo(Row(3)->StepGrid(), CellPoint(3, 216));
    Screenshot("beat-erasing");
    desktop.Release(B_TERTIARY_MOUSE_BUTTON);
}

TEST_F(PatternWindowTest, LooksLikeTheReference)
{
    LoadRows(beat());
    // Nothing under the pointer lights up.
    desktop.MoveTo(BPoint(900, 700));
    ASSERT_TRUE(desktop.WaitIdle());
    const TestImage shown = desktop.WindowPixels(window);
    if (asked("TBX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(save_png(shown, golden_path()));
        GTEST_SKIP() << "reference written: " << golden_path();
    }
    RgbaImage golden;
    ASSERT_EQ(PngCodec::Load(golden_path(), &golden), B_OK) << golden_path();
    ASSERT_EQ(golden.width, shown.width);
    ASSERT_EQ(golden.height, shown.height);
    // Small differences of text rendering are tolerated, nothing else.
    int32 differing = 0;
    BRect where;
    for (int32 i = 0; i < shown.width * shown.height; i++) {
        if (channel_difference(shown.pixels[i], &golden.pixels[static_cast<size_t>(i) * 4]) <= 24)
            continue;
        const BRect pixel(i % shown.width, i / shown.width, i % shown.width, i / shown.width);
        where = differing++ == 0 ? pixel : where | pixel;
    }
    const int32 allowed = shown.width * shown.height / 500;
    if (differing > allowed)
        Screenshot("not-like-the-reference");
    EXPECT_LE(differing, allowed) << "within (" << where.left << ", " << where.top << ", "
                                  << where.right << ", " << where.bottom << ")";
}

// The picture of the help pages: a beat playing, the ruler in the middle of
// the pattern, the eraser held over a grid; once as a screen of the late
// nineties shows it and once on a sharp screen of scale 2. Written into
// documentation/ with TBX_WRITE_DOCUMENTATION=1, else among the test
// screenshots.
class DocumentationScreenshot : public PatternWindowTest,
                                public ::testing::WithParamInterface<int32> {
protected:
    int32 DesktopScale() const override { return GetParam(); }
};

TEST_P(DocumentationScreenshot, OfABeatPlaying)
{
    LoadRows(beat());
    {
        SongLocker lock(*song);
        song->SetSpeed(600);
    }
    song->PostMessage(kMsgPlayPattern);
    window->PostMessage(kMsgPlayPattern);
    // Quickly to the middle, then slowly on.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        SongLocker lock(*song);
        if (!song->fPlaying || song->fCursor < 136 || song->fCursor > 150)
            return false;
        song->SetSpeed(40);
        return true;
    }));
    // The secondary button erases on a three-button mouse.
    desktop.MoveTo(Row(2)->StepGrid(), CellPoint(2, 192));
    desktop.Press(B_SECONDARY_MOUSE_BUTTON);
    desktop.MoveTo(Row(2)->StepGrid(), CellPoint(2, 228));
    ASSERT_TRUE(desktop.WaitIdle());
    const TestImage shown = desktop.WindowPixels(window);
    desktop.Release(B_SECONDARY_MOUSE_BUTTON);
    ASSERT_EQ(shown.width, 644 * GetParam());
    const std::string name = GetParam() == 1 ? "pattern-window" : "pattern-window-2x";
    const std::string path = asked("TBX_WRITE_DOCUMENTATION")
        ? std::string(TBX_SOURCE_DIR) + "/documentation/" + name + ".png"
        : ScreenshotPath(name);
    EXPECT_TRUE(save_png(shown, path)) << path;
}

INSTANTIATE_TEST_SUITE_P(Scales, DocumentationScreenshot, ::testing::Values(1, 2), ScaleName);
