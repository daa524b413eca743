#pragma once
// Klangwerk, the companion synthesizer of Tamborix: an application that
// offers a MIDI input "Klangwerk" and plays what comes in through
// FluidSynth. It runs without a window; 'Sett' (or a start without any
// audio output, so that the user learns of it) opens its settings window.
// Single launch: a second start hands over to the running one and ends.

#include <memory>

#include "Application.h"
#include "KlangwerkSettings.h"

class SettingsWindow;
class Synthesizer;

inline constexpr char kKlangwerkAppSignature[] = "application/x-vnd.kelvan-klangwerk";

class KlangwerkApp : public BApplication {
public:
    // Single launch unless told otherwise; a start that handed over to the
    // running one answers B_ALREADY_RUNNING from InitCheck().
    explicit KlangwerkApp(uint32 launchFlags = B_SINGLE_LAUNCH);
    ~KlangwerkApp() override;

    void ReadyToRun() override;
    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

    // For tests: the settings window once shown, and the sound.
    SettingsWindow* Window() const { return fWindow; }
    const Synthesizer* Sound() const { return fSynthesizer.get(); }
    const KlangwerkSettings& Settings() const { return fSettings; }

private:
    void ShowSettings();
    void StatusChanged();
    void SoundFontLoaded(BMessage* message);
    void Change(BMessage* message);
    void ForwardStatus();

    KlangwerkSettings fSettings;
    std::unique_ptr<Synthesizer> fSynthesizer;
    SettingsWindow* fWindow = nullptr;   // a looper: quit, not deleted
    bool fToldNoOutput = false;
};
