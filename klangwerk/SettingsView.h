#pragma once
// The face of Klangwerk's settings window on the program's tiled
// background: the labels and the values that are text (the soundfont, the
// gain and polyphony figures, the audio output, the MIDI inputs); the
// window puts its controls beside them.

#include <string>
#include <vector>

#include "View.h"

class BBitmap;

class SettingsView : public BView {
public:
    SettingsView(BRect frame, const BBitmap* background);

    void Draw(BRect updateRect) override;

    void SetSoundFont(const std::string& path);
    void SetGain(float gain);
    void SetPolyphony(int32 voices);
    void SetOutput(const std::string& output, bool hasOutput);
    void SetMidiInputs(const std::string& inputs);

    // The layout, shared with the window that places the controls.
    static constexpr float kLabelX = 14;
    static constexpr float kValueX = 112;
    static constexpr float kSoundFontY = 22;
    static constexpr float kGainY = 58;
    static constexpr float kReverbY = 90;
    static constexpr float kChorusY = 120;
    static constexpr float kPolyphonyY = 152;
    static constexpr float kOutputY = 190;
    static constexpr float kInputsY = 230;
    static constexpr float kLightY = 274;
    static constexpr float kWidth = 439;
    static constexpr float kHeight = 309;

private:
    void DrawLabel(const char* label, float baseline);
    void DrawLines(const std::string& text, float x, float baseline, rgb_color color);

    std::string fSoundFont;
    std::string fGain;
    std::string fPolyphony;
    std::string fOutput;
    bool fHasOutput = true;
    std::string fInputs;
};
