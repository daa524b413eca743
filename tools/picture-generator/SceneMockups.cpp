/*
 * Composes sample views from the loaded pictures, with fixed values standing in for the state of a
 * running program. Each public method makes a new canvas, lays the tiled backgrounds first, draws
 * the controls over them and hands the canvas to the caller. The private helpers draw on the cairo
 * context they are given, at coordinates relative to its current translation. Many of them leave
 * their own source colour behind, so code that fills or strokes after a helper call must set its
 * colour again.
 */
#include "SceneMockups.h"

#include "Drawing.h"
#include "Palette.h"

#include <cmath>
#include <vector>

namespace {

// The font the program's own texts use is a Helvetica-like sans.
constexpr const char* kFont = "Nimbus Sans";

// A key missing here is still drawn by InstrumentButton, only without a caption.
const std::map<int, const char*> kNames{
    {27, "High Q"}, {28, "Slap"}, {29, "Scratch Push"}, {30, "Scratch Pull"},
    {31, "Sticks"}, {32, "Square Click"}, {33, "Metronome Click"}, {34, "Metronome Bell"},
    {35, "Acoustic Bass Drum"}, {36, "Bass Drum 1"}, {37, "Side Stick"},
    {38, "Acoustic Snare"}, {39, "Hand Clap"}, {40, "Electric Snare"},
    {41, "Low Floor Tom"}, {42, "Closed Hi Hat"}, {43, "High Floor Tom"},
    {44, "Pedal Hi-Hat"}, {45, "Low Tom"}, {46, "Open Hi-Hat"}, {47, "Low-Mid Tom"},
    {48, "Hi Mid Tom"}, {49, "Crash Cymbal 1"}, {50, "High Tom"}, {51, "Ride Cymbal 1"},
    {56, "Cowbell"}, {60, "Hi Bongo"}, {70, "Maracas"}, {75, "Claves"}, {86, "Mute Surdo"},
};

// The instrument colour of a key: the keys walk once around the colour wheel.
Colour InstrumentColour(int key)
{
    // The step is a sixtieth of a full circle in radians, so keys 27 to 86 go round once, and the
    // offsets 20 and 40 set the channels a third of a circle apart. Values stay between 55 and
    // 255; key 27 gives 155, 241, 68.
    const double k = key - 27;
    const double step = 0.10471976;
    auto channel = [&](double offset) {
        return std::trunc(155 + 100 * std::sin((k + offset) * step));
    };
    return Rgb(channel(0), channel(20), channel(40));
}

void Text(cairo_t* cr, double x, double baseline, double size, bool bold, const Colour& colour,
    double alpha, const char* text)
{
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
        bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    draw::SetSource(cr, colour, alpha);
    // Cairo coordinates name the edges between pixels, so the added 1 puts the baseline on the
    // lower edge of the given pixel row: 11 becomes y = 12.
    cairo_move_to(cr, x, baseline + 1);
    cairo_show_text(cr, text);
}

// Must select the same face, weight and size as Text, or right-aligned numbers shift. The advance
// is returned, not the inked width, so the space around the characters is included.
double TextWidth(cairo_t* cr, double size, bool bold, const char* text)
{
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
        bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    return extents.x_advance;
}

}  // namespace

// Only a reference is kept: the picture set must be loaded before the first scene is drawn and
// must outlive this object.
SceneMockups::SceneMockups(const PictureSet& pictures)
    : fPictures(pictures)
{
}

void SceneMockups::Blit(cairo_t* cr, const std::string& name, double x, double y) const
{
    // The source surface is transparent outside its own area, so painting everything changes only
    // the pixels under the picture. The name must be one the picture set holds.
    cairo_set_source_surface(cr, fPictures.Get(name).Surface(), x, y);
    cairo_paint(cr);
}

void SceneMockups::Tile(cairo_t* cr, const std::string& name, double x, double y,
    double width, double height) const
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    // A repeating source covers the plane without end, so the clip is what limits the tiling to
    // the rectangle. The restore lifts it again for whatever is drawn next.
    cairo_clip(cr);
    cairo_set_source_surface(cr, fPictures.Get(name).Surface(), x, y);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_paint(cr);
    cairo_restore(cr);
}

void SceneMockups::InstrumentButton(cairo_t* cr, double x, double y, int key, bool held) const
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, 98, 18);
    draw::SetSource(cr, Rgb(60, 90, 140));
    cairo_fill(cr);
    Blit(cr, "button_instr", 1, 1);
    cairo_set_line_width(cr, 1);
    // Coordinates ending in .5 put a line of width 1 on the middle of a pixel row or column, which
    // keeps it sharp; on whole coordinates it would smear over two.
    draw::RoundedRect(cr, 0.5, 0.5, 97, 17, 2);
    draw::SetSource(cr, Rgb(0, 0, 0));
    cairo_stroke(cr);
    cairo_rectangle(cr, 1.5, 1.5, 95, 15);
    draw::SetSource(cr, InstrumentColour(key), 200 / 255.0);
    cairo_stroke(cr);
    // A held button is darkened, and its caption moves one pixel right and down. The veil comes
    // before the text so that the text stays bright.
    if (held) {
        cairo_rectangle(cr, 1, 1, 96, 16);
        draw::SetSource(cr, Rgb(0, 0, 0), 60 / 255.0);
        cairo_fill(cr);
    }
    auto name = kNames.find(key);
    if (name != kNames.end())
        Text(cr, held ? 6 : 5, held ? 12 : 11, 9.5, false, palette::kWhite, 1, name->second);
    cairo_restore(cr);
}

void SceneMockups::Knob(cairo_t* cr, double x, double y, int value, int minimum,
    int maximum) const
{
    Blit(cr, "knob", x, y);
    // The mark runs clockwise over 1.7 pi, from the lower left at the minimum (angle -0.5) over
    // the top at the middle value to the lower right at the maximum. With y growing downwards,
    // sine gives the horizontal and cosine the vertical offset from the centre. The two limits
    // must differ, as their distance is the divisor.
    const double angle = -(double(value - minimum) / (maximum - minimum)) * 1.7 * M_PI - 0.5;
    cairo_arc(cr, x + 9 + 6.5 * std::sin(angle), y + 9 + 6.5 * std::cos(angle), 1, 0,
        2 * M_PI);
    draw::SetSource(cr, Rgb(255, 0, 0));
    cairo_fill(cr);
}

void SceneMockups::SpeedDisplay(cairo_t* cr, double x, double y, int speed) const
{
    Text(cr, x, y + 6, 7, false, Rgb(80, 80, 80), 1, "Speed");
    Blit(cr, "display", x, y + 7);
    const std::string digits = std::to_string(speed);
    const double width = TextWidth(cr, 14, true, digits.c_str());
    // Subtracting the measured width makes the number end at x + 31 however many digits it has.
    Text(cr, x + 31 - width, y + 7 + 14, 14, true, Rgb(0, 0, 0), 140 / 255.0, digits.c_str());
    Knob(cr, x + 35, y + 7, speed, 40, 600);
}

void SceneMockups::VolumeDisplay(cairo_t* cr, double x, double y, int volume) const
{
    Text(cr, x, y + 6, 7, false, Rgb(80, 80, 80), 1, "Volume");
    Blit(cr, "display", x, y + 7);
    const double w = 26;
    const double h = 11;
    // One faint bar is drawn per volume unit. Clearing the lowest bit puts about ten neighbouring
    // units on the same even column, where they add up to a darker bar, with a gap column between
    // bars. Unit 0 lands on column 4 with height 1, unit 64 on column 16 with height 6. A volume
    // of 0 draws none.
    for (int i = 0; i < volume; ++i) {
        const double f = i * 0.0078125;
        const int column = (int(w * f) & ~1) + 4;
        const double top = std::round(h + 3 - h * f);
        cairo_rectangle(cr, x + column, y + 7 + top, 1, h + 3 - top + 1);
        draw::SetSource(cr, Rgb(0, 0, 0), 25 / 255.0);
        cairo_fill(cr);
    }
    Knob(cr, x + 35, y + 7, volume, 0, 127);
}

void SceneMockups::Ruler(cairo_t* cr, double x, double y, double right, int step) const
{
    const double width = right - x;  // bounds right
    const double inner = width - 1;  // off-screen width: (right - 2) + 1
    draw::PixelLine(cr, int(x), int(y) + 1, int(x), int(y) + 7, Rgb(0, 0, 0));
    draw::PixelLine(cr, int(x) + 1, int(y), int(right) - 1, int(y), Rgb(0, 0, 0));
    draw::PixelLine(cr, int(right), int(y) + 1, int(right), int(y) + 7, Rgb(0, 0, 0));
    cairo_save(cr);
    cairo_translate(cr, x + 1, y + 1);
    cairo_rectangle(cr, 0, 0, inner, 6);
    cairo_clip(cr);
    cairo_save(cr);
    // Stretches the scale picture, taken as 102 wide, to the inner width; the nearest filter keeps
    // its marks hard-edged. The inner restore ends the stretching before the bar is drawn, while
    // the clip stays until the outer one.
    cairo_scale(cr, inner / 102.0, 1);
    cairo_set_source_surface(cr, fPictures.Get("skala").Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    // A negative step leaves the progress bar and arrow out. The step counts in 256ths of the
    // width: for an inner width of 500, step 100 gives bar = 199.3, so a fill 200 wide with green
    // 130 and alpha 65, and the arrow at 190. The arrow's top row lies above the clip and is cut
    // off.
    if (step >= 0) {
        const double bar = inner * step / 256 + 4;
        cairo_rectangle(cr, 0, 0, std::floor(bar) + 1, 6);
        draw::SetSource(cr, Rgb(255, 180 - step / 2, 0), (40 + step / 4) / 255.0);
        cairo_fill(cr);
        Blit(cr, "cursor_pfeil", std::floor(bar) - 9, -1);
    }
    cairo_restore(cr);
}

void SceneMockups::StepGrid(cairo_t* cr, double x, double y, int right,
    const std::map<int, int>& steps, int pointerStep, const std::string& pointerSymbol) const
{
    // The last inner column and row, counted from 0 inside the frame; the grid is therefore r + 1
    // wide.
    const int r = right - 2;
    const int b = 19 - 2;
    cairo_save(cr);
    cairo_translate(cr, x + 1, y + 1);
    cairo_rectangle(cr, 0, 0, r + 1, b + 1);
    draw::SetSource(cr, palette::kWhite);
    cairo_fill(cr);
    draw::PixelLine(cr, 0, 1, r, 1, Rgb(225, 225, 225));
    draw::PixelLine(cr, 1, 0, 1, b, Rgb(225, 225, 225));
    draw::PixelLine(cr, 0, 0, r, 0, Rgb(195, 195, 195));
    draw::PixelLine(cr, 0, 0, 0, b, Rgb(195, 195, 195));
    for (int i = 1; i < 32; ++i) {
        // Multiplying before dividing spreads the remainder over the cells instead of letting it
        // pile up. With 500 columns the first line falls on 14, the fourth on 61 and the eighth on
        // 124, where every eighth is darkest and the fourths between them are medium.
        const int column = i * (r + 1) / 32 - 1;
        const double alpha = i % 8 == 0 ? 175 : i % 4 == 0 ? 100 : 30;
        draw::PixelLine(cr, column, 0, column, b, Rgb(0, 0, 0), alpha / 255.0);
    }
    // The map is ordered by step, so where symbols overlap the later one lies on top. Value 1 is a
    // note on, 2 a note off, and others draw nothing. In a grid 500 wide, step 64 starts at 125,
    // just right of the line at 124.
    for (const auto& [step, value] : steps) {
        const char* symbol = value == 1 ? "note_on" : value == 2 ? "note_off" : nullptr;
        if (symbol != nullptr)
            Blit(cr, symbol, std::floor(step * (r + 1) / 256.0), 2);
    }
    // A negative pointer step means no pointer. The width right - 1 equals r + 1, so the pointer
    // lines up with the notes, and it is drawn over them.
    if (pointerStep >= 0)
        Blit(cr, pointerSymbol, std::floor(pointerStep * (right - 1) / 256.0), 2);
    cairo_restore(cr);
    cairo_set_line_width(cr, 1);
    draw::RoundedRect(cr, x + 0.5, y + 0.5, right, 19, 2);
    draw::SetSource(cr, Rgb(0, 0, 0));
    cairo_stroke(cr);
}

void SceneMockups::PatternToolbar(cairo_t* cr, double width) const
{
    Tile(cr, "toolbar_hg", 0, 0, width, 27);
    Blit(cr, "play0", 140, 0);
    for (int n = 1; n <= 12; ++n)
        Blit(cr, std::to_string(n) + (n == 3 ? "_active" : "_normal"), 250 + 17 * (n - 1), 4);
    Blit(cr, "trash0", 456, 4);
    const char* modes[] = {"note_on", "note_off", "rubber"};
    for (int i = 0; i < 3; ++i) {
        // Goes from the right edge leftwards while the index falls, so the selectors read 1, 2, 3
        // from left to right. At width 644 they stand at 528, 566 and 604.
        const int index = 3 - i;
        const double x = width - 1 - 39 - 38 * i;
        Blit(cr, "3mousebuttons" + std::to_string(index), x, 1);
        Blit(cr, modes[index - 1], x + 16, 7);
    }
}

void SceneMockups::PatternRow(cairo_t* cr, double y, double width, int key, int velocity,
    bool lit, const std::map<int, int>& steps, int pointerStep) const
{
    const double left = 2;
    Blit(cr, lit ? "sidegrip1" : "sidegrip0", left, y + 1);
    InstrumentButton(cr, left + 14, y + 1, key, false);
    Knob(cr, left + 115, y + 1, velocity, 0, 127);
    // Fits the grid to the ruler above it: at width 644 this is 636, the grid gets 501, and its
    // frame covers columns 137 to 638, the same ones the ruler in PatternWindow spans.
    const int rowRight = int(width - 1) - 7;
    StepGrid(cr, left + 135, y, rowRight - 135, steps, pointerStep, "rubber");
}

std::unique_ptr<Canvas> SceneMockups::PatternWindow() const
{
    const int width = 644;
    const int rows = 3;
    const int mainHeight = 14 + 19 * rows + 27;
    auto canvas = std::make_unique<Canvas>(width, 27 + mainHeight);
    cairo_t* cr = canvas->Context();
    PatternToolbar(cr, width);

    cairo_save(cr);
    // From here to the matching restore, y counts from below the toolbar. The rows follow at 14,
    // 33 and 52; the 19 between them is one less than a grid frame covers, so neighbouring frames
    // share a line.
    cairo_translate(cr, 0, 27);
    Tile(cr, "hgpattern", 0, 0, width, mainHeight);
    Text(cr, 21, 12, 10, false, palette::kWhite, 1, "instrument");
    Blit(cr, "velocity", 121, 4);
    const double right = width - 1;
    Ruler(cr, 137, 7, right - 5, 100);
    PatternRow(cr, 14, width, 36, 100, false,
        {{0, 1}, {24, 1}, {64, 1}, {128, 1}, {152, 1}, {192, 1}}, -1);
    PatternRow(cr, 33, width, 42, 64, true,
        {{0, 1}, {4, 1}, {8, 1}, {12, 1}, {32, 1}, {64, 1}, {96, 1}, {100, 2}, {128, 1},
         {136, 1}, {140, 2}, {160, 1}, {192, 1}, {224, 1}, {232, 2}},
        -1);
    PatternRow(cr, 52, width, 38, 127, false,
        {{64, 1}, {80, 2}, {192, 1}, {196, 2}, {200, 1}, {204, 2}}, 120);

    const double h = mainHeight - 1;
    Blit(cr, "dropfield", 16, h - 22);
    Text(cr, 22, h - 22 + 12, 8, false, Rgb(210, 220, 230), 1, "Drop instrument here!");
    // This one translucent black serves all the fills that follow in this method; a Blit or Text
    // put between them would replace it.
    draw::SetSource(cr, Rgb(0, 0, 0), 50 / 255.0);
    cairo_arc(cr, 12.5, h - 13, 8, M_PI / 2, 3 * M_PI / 2);
    cairo_fill(cr);
    cairo_rectangle(cr, 13, h - 21, 1, 17);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 126, h - 13);
    cairo_scale(cr, 9, 8.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The unit circle has become an ellipse 18 wide and 17 high. Restoring removes the scaling but
    // not the path, which cairo does not keep in its saved state, so the fill still finds it.
    cairo_restore(cr);
    cairo_fill(cr);
    draw::RoundedRect(cr, 137, h - 21, right - 5 - 137 + 1, 17, 2);
    cairo_fill(cr);
    cairo_restore(cr);
    return canvas;
}

void SceneMockups::Playlist(cairo_t* cr, double x, double y) const
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    const int w = 280;
    const int h = 86;
    draw::RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 2);
    draw::SetSource(cr, Rgb(0, 0, 0));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    draw::SetSource(cr, palette::kWhite);
    cairo_fill(cr);
    draw::PixelLine(cr, 1, 1, w - 2, 1, Rgb(195, 195, 195));
    draw::PixelLine(cr, 1, 1, 1, h - 2, Rgb(195, 195, 195));
    draw::PixelLine(cr, 2, 2, w - 3, 2, Rgb(225, 225, 225));
    draw::PixelLine(cr, 2, 2, 2, h - 3, Rgb(225, 225, 225));
    const std::vector<int> playlist{1, 1, 2, 3, 1, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 3};
    const int active = 2;
    for (int i = 0; i < 64; ++i) {
        // Places after the end of the list get 0, which stands for empty and so cannot serve as a
        // pattern number.
        const int n = i < int(playlist.size()) ? playlist[i] : 0;
        // Two places are lit: the active entry and the first empty one after the list. With 18
        // entries that is place 18, drawn as "nr_leer_active" in the second row at x 38, y 24.
        const bool lit = i == active || i == int(playlist.size());
        const std::string base = n == 0 ? std::string("nr_leer") : std::to_string(n);
        const std::string name = n == 0 ? (lit ? "nr_leer_active" : "nr_leer")
                                        : base + (lit ? "_active" : "_normal");
        Blit(cr, name, 17 * (i % 16) + 4, 20 * (i / 16) + 4);
    }
    cairo_restore(cr);
}

std::unique_ptr<Canvas> SceneMockups::SongWindow() const
{
    const int width = 288;
    // The lower area is the playlist's 86 plus a margin of 4 above and below; the width likewise
    // is its 280 plus 8.
    auto canvas = std::make_unique<Canvas>(width, 27 + 94);
    cairo_t* cr = canvas->Context();
    Tile(cr, "toolbar_hg", 0, 0, width, 27);
    Blit(cr, "pause0", 10, 0);
    SpeedDisplay(cr, 100, 0, 200);
    VolumeDisplay(cr, 200, 0, 100);
    Tile(cr, "hgpattern", 0, 27, width, 94);
    Playlist(cr, 4, 27 + 4);
    return canvas;
}

std::unique_ptr<Canvas> SceneMockups::DrumsetPalette() const
{
    const int columns = 3;
    const int rows = 6;
    // Buttons are 98 x 18 but stand 97 and 17 apart, so neighbours share a frame line. The 11 is
    // that one extra pixel plus a margin of 5 on both sides.
    auto canvas = std::make_unique<Canvas>(97 * columns + 11, 17 * rows + 11);
    cairo_t* cr = canvas->Context();
    Tile(cr, "hgpattern", 0, 0, canvas->Width(), canvas->Height());
    for (int i = 0; i < columns * rows; ++i) {
        const int key = 27 + i;
        // Fills column by column: key 36 is i = 9, so column 1, row 3, at x 102, y 56. It is the
        // one shown held.
        InstrumentButton(cr, 97 * (i / rows) + 5, 17 * (i % rows) + 5, key, key == 36);
    }
    return canvas;
}

std::unique_ptr<Canvas> SceneMockups::ControlStates() const
{
    auto canvas = std::make_unique<Canvas>(560, 90);
    cairo_t* cr = canvas->Context();
    Tile(cr, "toolbar_hg", 0, 0, 560, 27);
    Tile(cr, "toolbar_hg", 0, 27, 560, 27);
    Tile(cr, "hgpattern", 0, 54, 560, 36);
    const char* buttons[] = {"play0", "play1", "stop0", "stop1", "pause0", "pause1"};
    for (int i = 0; i < 6; ++i)
        Blit(cr, buttons[i], 4 + 28 * i, 0);
    Blit(cr, "trash0", 176, 4);
    Blit(cr, "trash1", 200, 4);
    const char* mice[] = {"1mousebutton", "2mousebuttons1", "2mousebuttons2"};
    // Paired with the array above by index, so both must keep the same order and length.
    const char* modes[] = {"note_on", "note_on", "note_off"};
    for (int i = 0; i < 3; ++i) {
        Blit(cr, mice[i], 230 + 38 * i, 1);
        Blit(cr, modes[i], 230 + 38 * i + 16, 7);
    }
    SpeedDisplay(cr, 350, 0, 40);
    SpeedDisplay(cr, 410, 0, 600);
    VolumeDisplay(cr, 470, 0, 127);
    const int values[] = {0, 16, 32, 48, 64, 80, 96, 112, 127};
    // Every value is drawn twice, at y 32 on the toolbar texture and at y 62 on the window
    // texture, to compare the knob on both.
    for (int i = 0; i < 9; ++i) {
        Knob(cr, 4 + 22 * i, 32, values[i], 0, 127);
        Knob(cr, 4 + 22 * i, 62, values[i], 0, 127);
    }
    VolumeDisplay(cr, 210, 27, 0);
    VolumeDisplay(cr, 270, 27, 1);
    VolumeDisplay(cr, 330, 27, 64);
    Blit(cr, "sidegrip0", 210, 62);
    Blit(cr, "sidegrip1", 226, 62);
    Blit(cr, "velocity", 246, 62);
    Blit(cr, "transpose", 260, 62);
    Blit(cr, "stereo", 274, 62);
    Blit(cr, "about:logo", 300, 56);
    Blit(cr, "about:oben", 410, 27);
    return canvas;
}

std::unique_ptr<Canvas> SceneMockups::Tiling() const
{
    auto canvas = std::make_unique<Canvas>(600, 178 + 27 * 2);
    cairo_t* cr = canvas->Context();
    Tile(cr, "hgpattern", 0, 0, 600, 178);
    // One call covers two toolbar heights from a single origin, unlike ControlStates, which starts
    // the texture afresh for its second strip.
    Tile(cr, "toolbar_hg", 0, 178, 600, 54);
    return canvas;
}
