/*
 * Turns window frames into screen points by adding fixed layout offsets to a window's edges. Every
 * point except DropField() also adds the menu bar's height, which MenuBar() derives from the Song
 * window's frame, so `song` must be filled in even when the point lies in another window. The
 * alert search uses no layout offsets from the frames here but reads pixels of a screenshot.
 */
#include "ProgramGeometry.h"

#include "PatternRow.h"
#include "SongFile.h"
#include "TestImage.h"
#include "TestSong.h"

namespace {

// Default heights without the menu bar.
constexpr float kSongHeight = 122;
constexpr float kPatternHeight = 66;
constexpr float kRowPitch = 19;
constexpr float kPatternToolBar = 27;
constexpr float kButtonPitchX = 97;
constexpr float kButtonPitchY = 17;
constexpr float kButtonInset = 5;
// The step grid: from x = 137 of the main view to 5 pixels before its right.
constexpr float kGridLeft = 137;
constexpr float kGridRightMargin = 5;
constexpr float kNumbersLeft = 250;
constexpr float kNumbersWidth = 203;

}   // namespace

float ProgramGeometry::MenuBar() const
{
    // Height() is bottom minus top, one less than the number of pixel rows, hence the + 1. A frame
    // from 0 to 141 is 142 rows high and gives a menu bar of 20.
    return song.Height() + 1 - kSongHeight;
}

int ProgramGeometry::PatternRows() const
{
    return static_cast<int>((pattern.Height() + 1 - kPatternHeight - MenuBar()) / kRowPitch);
}

BPoint ProgramGeometry::InstrumentButton(int key) const
{
    // Key 27 is the first button, and keys run down a column before the next one starts. Key 56
    // has index 29, so it is in column 4, row 5.
    const int index = key - 27;
    return BPoint(drumset.left + kButtonInset + kButtonPitchX * (index / kDrumsetRows) + 48,
        drumset.top + MenuBar() + 1 + kButtonInset + kButtonPitchY * (index % kDrumsetRows) + 8);
}

BPoint ProgramGeometry::DropField() const
{
    return BPoint(pattern.left + 70, pattern.bottom - 12);
}

BPoint ProgramGeometry::Cell(int row, int cell) const
{
    const float mainTop = pattern.top + MenuBar() + 1 + kPatternToolBar;
    const float gridRight = pattern.Width() - kGridRightMargin - kGridLeft;
    // gridRight counts from the grid's left edge, not the window's. With a Width() of 655 it is
    // 513, a step is 2 pixels wide, and the middle of cell 1 lies 6 steps, or 12 pixels, into the
    // grid.
    const float stepWidth = (gridRight - 1) / 256.0f;
    return BPoint(pattern.left + kGridLeft + 1 + (4 * cell + 2) * stepWidth,
        mainTop + 14 + kRowPitch * row + 10);
}

BPoint ProgramGeometry::VelocityKnob(int row) const
{
    const float mainTop = pattern.top + MenuBar() + 1 + kPatternToolBar;
    return BPoint(pattern.left + 2 + 115 + 9, mainTop + 14 + kRowPitch * row + 10);
}

BPoint ProgramGeometry::PatternNumber(int number) const
{
    return BPoint(pattern.left + kNumbersLeft + (number - 1) * kNumbersWidth / 12 + 8,
        pattern.top + MenuBar() + 1 + 12);
}

BPoint ProgramGeometry::PlaylistSlot(int slot) const
{
    return BPoint(song.left + 16 + 17 * (slot % 16), song.top + MenuBar() + 45 + 20 * (slot / 16));
}

BPoint ProgramGeometry::SpeedKnob() const
{
    return BPoint(song.left + 143, song.top + MenuBar() + 16);
}

BPoint ProgramGeometry::QuietSpot(const BRect& window) const
{
    return BPoint(window.left + 60, window.top + MenuBar() + 14);
}

bool ProgramGeometry::FirstOfTwoAlertButtons(const TestImage& screen, const BRect& alert,
    BPoint* where)
{
    auto dark = [&](int x, int y) {
        const rgb_color c = screen.At(x, y);
        return c.red + c.green + c.blue < 3 * 110;
    };
    // The buttons sit in the alert's last 40 rows, right of its stripe; the
    // left edge of the first one is the leftmost vertical dark edge there.
    bool found = false;
    for (int y = static_cast<int>(alert.bottom) - 8; y > alert.bottom - 40; y--) {
        for (int x = static_cast<int>(alert.left) + 40; x < alert.right; x++) {
            // where->x - 25 is the edge found so far, so a higher row can replace it only with one
            // further left.
            if (found && x >= where->x - 25)
                break;
            // Three dark samples over nine rows are needed, so a short dark mark does not count as
            // an edge.
            if (dark(x, y) && dark(x, y - 4) && dark(x, y + 4)) {
                *where = BPoint(x + 25, y);
                found = true;
                break;
            }
        }
    }
    return found;
}

bool ProgramGeometry::WriteOneRowSong(const std::string& path)
{
    TestSong song;
    {
        SongLocker lock(*song);
        song->fPattern->AddPatternRow(MakeRowRecord(56, 100, {{0, 1}}), 0);
    }
    return WriteSongFile(*song, path.c_str()) == B_OK;
}
