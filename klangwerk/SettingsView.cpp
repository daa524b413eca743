/*
 * Holds the window's values as ready text and paints them beside fixed labels. The setters store
 * their text and invalidate the view, and Draw later paints from those strings alone, so once the
 * window runs the setters need it locked. The controls are child views, which the window places by
 * the same baselines.
 */
#include "SettingsView.h"

#include <cstdio>

#include "Font.h"

namespace {

constexpr rgb_color kLabelColor = {170, 200, 235, 255};
constexpr rgb_color kValueColor = {255, 255, 255, 255};
constexpr rgb_color kWarningColor = {255, 190, 90, 255};
constexpr float kLineHeight = 15;

// Gives "TimGM6mb.sf2" for "/usr/share/sounds/sf2/TimGM6mb.sf2"; a path without a slash comes back
// whole.
std::string file_name(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}   // namespace

SettingsView::SettingsView(BRect frame, const BBitmap* background)
    : BView(frame, "settings", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
{
    // Without a bitmap the view gets a plain dark blue, on which the light text still shows.
    if (background != nullptr)
        SetViewBitmap(background, B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
    else
        SetViewColor(make_color(40, 70, 120));
    BFont font(be_plain_font);
    font.SetSize(12);
    SetFont(&font);
    // Shown until the first status arrives; fHasOutput starts as true, so this is not drawn in the
    // warning colour.
    fOutput = "Starting...";
    fInputs = "Starting...";
}

void SettingsView::SetSoundFont(const std::string& path)
{
    fSoundFont = path.empty() ? "(none loaded)" : file_name(path);
    Invalidate();
}

void SettingsView::SetGain(float gain)
{
    char text[32];
    snprintf(text, sizeof text, "%.2f", gain);
    fGain = text;
    Invalidate();
}

void SettingsView::SetPolyphony(int32 voices)
{
    fPolyphony = std::to_string(voices) + " voices";
    Invalidate();
}

void SettingsView::SetOutput(const std::string& output, bool hasOutput)
{
    fOutput = output;
    fHasOutput = hasOutput;
    Invalidate();
}

void SettingsView::SetMidiInputs(const std::string& inputs)
{
    fInputs = inputs;
    Invalidate();
}

void SettingsView::Draw(BRect)
{
    // Puts the glyphs onto the tiled background without filling behind them in the low colour.
    SetDrawingMode(B_OP_OVER);
    DrawLabel("Soundfont", kSoundFontY);
    DrawLines(fSoundFont, kValueX, kSoundFontY, kValueColor);
    DrawLabel("Master gain", kGainY);
    DrawLines(fGain, kValueX + 28, kGainY, kValueColor);
    DrawLabel("Reverb", kReverbY);
    DrawLabel("Chorus", kChorusY);
    DrawLabel("Polyphony", kPolyphonyY);
    DrawLines(fPolyphony, kValueX + 28, kPolyphonyY, kValueColor);
    DrawLabel("Audio output", kOutputY);
    DrawLines(fOutput, kValueX, kOutputY, fHasOutput ? kValueColor : kWarningColor);
    DrawLabel("MIDI inputs", kInputsY);
    DrawLines(fInputs, kValueX, kInputsY, kValueColor);
    DrawLabel("Notes", kLightY);
    SetDrawingMode(B_OP_COPY);
}

void SettingsView::DrawLabel(const char* label, float baseline)
{
    SetHighColor(kLabelColor);
    DrawString(label, BPoint(kLabelX, baseline));
}

// Splits the text at newlines and draws a line every 15 units: a second MIDI input, with the first
// at baseline 230, lands at 245. Empty text draws one empty line and ends.
void SettingsView::DrawLines(const std::string& text, float x, float baseline, rgb_color color)
{
    SetHighColor(color);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        DrawString(line.c_str(), BPoint(x, baseline));
        if (end == std::string::npos)
            break;
        start = end + 1;
        baseline += kLineHeight;
    }
}
