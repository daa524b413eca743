// What the Pattern window looks like.

#include "PatternWindowSupport.h"

#include "MessageCodes.h"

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

}   // namespace

TEST_F(PatternWindowTest, Screenshot)
{
    LoadRows(beat());
    Screenshot("beat");
    const TestImage shown = desktop.WindowPixels(window);
    TestDesktop::WritePng(crop(shown, BRect(0, 0, 330, 140)).Enlarged(3), ScreenshotPath("zoom-left"));
    TestDesktop::WritePng(crop(shown, BRect(313, 0, 643, 140)).Enlarged(3), ScreenshotPath("zoom-right"));
    // While a note-on button is held the mark follows the pointer.
    desktop.MoveTo(Row(3)->StepGrid(), CellPoint(3, 200));
    desktop.Press(B_TERTIARY_MOUSE_BUTTON);
    desktop.MoveTo(Row(3)->StepGrid(), CellPoint(3, 216));
    Screenshot("beat-erasing");
    desktop.Release(B_TERTIARY_MOUSE_BUTTON);
}
