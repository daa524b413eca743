#pragma once
// Klangwerk's settings window: the soundfont (with the file panel to choose
// another), master gain, reverb and chorus, polyphony, the audio output and
// the MIDI inputs in use, and a light that flashes on incoming notes.
// Changes go to the application, which applies and keeps them; closing the
// window only hides it.

#include <memory>

#include "KlangwerkSettings.h"
#include "Window.h"

class BButton;
class BFilePanel;
class BMessageRunner;
class Knob;
class NoteLight;
class SettingsView;
class Synthesizer;

class SettingsWindow : public BWindow {
public:
    // The synthesizer must outlive the window.
    SettingsWindow(const Synthesizer* synthesizer, const KlangwerkSettings& settings);
    ~SettingsWindow() override;

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

    // Reads the synthesizer's status again (the application calls it, with
    // the window locked, when the status changed).
    void ShowStatus();
    void ShowSettings(const KlangwerkSettings& settings);

    static constexpr bigtime_t kLightInterval = 30000;

private:
    void AddControls();
    void ShowToggle(BButton* button, bool on);
    void Toggle(BButton* button, bool* state, uint32 what);
    void SoundFontChosen(BMessage* message);

    const Synthesizer* fSynthesizer;
    KlangwerkSettings fSettings;
    SettingsView* fView = nullptr;
    Knob* fGain = nullptr;
    Knob* fPolyphony = nullptr;
    BButton* fReverb = nullptr;
    BButton* fChorus = nullptr;
    NoteLight* fLight = nullptr;
    std::unique_ptr<BFilePanel> fPanel;
    std::unique_ptr<BMessageRunner> fLightTimer;
};
