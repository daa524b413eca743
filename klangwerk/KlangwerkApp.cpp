/*
 * Connects the settings, the synthesizer and the settings window through the application's message
 * loop. Messages that change a value are clamped where needed, stored, passed to the synthesizer
 * and saved, while the synthesizer's own reports update the window or the stored soundfont path.
 * The synthesizer is made in the constructor but started in ReadyToRun, and the window, which
 * holds a plain pointer to it, has to go first at the end.
 */
#include "KlangwerkApp.h"

#include <cstdio>
#include <filesystem>

#include "Alert.h"
#include "AppDefs.h"
#include "Invoker.h"
#include "KlangwerkMessages.h"
#include "ScopedLock.h"
#include "SettingsWindow.h"
#include "Synthesizer.h"

KlangwerkApp::KlangwerkApp(uint32 launchFlags)
    : BApplication(kKlangwerkAppSignature, launchFlags)
{
    // Leaves fSynthesizer null, which is why ReadyToRun and QuitRequested test it.
    if (InitCheck() != B_OK)
        return;
    fSettings.Load();
    fSynthesizer = std::make_unique<Synthesizer>(this);
}

KlangwerkApp::~KlangwerkApp()
{
    // A window must be locked before Quit. It goes before the synthesizer because it was given a
    // pointer to it.
    if (fWindow != nullptr && fWindow->Lock())
        fWindow->Quit();
    fWindow = nullptr;
    // Its destructor silences the drums before the output closes.
    fSynthesizer.reset();
}

void KlangwerkApp::ReadyToRun()
{
    if (fSynthesizer)
        fSynthesizer->Start(fSettings);
}

void KlangwerkApp::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case kMsgOpenSettings:
            ShowSettings();
            break;
        case Synthesizer::kMsgStatusChanged:
            StatusChanged();
            break;
        case Synthesizer::kMsgSoundFontLoaded:
            SoundFontLoaded(message);
            break;
        case kMsgLoadSoundFont: {
            const char* path = nullptr;
            if (message->FindString("path", &path) == B_OK && path != nullptr)
                fSynthesizer->LoadSoundFont(path);
            break;
        }
        case kMsgGain:
        case kMsgReverb:
        case kMsgChorus:
        case kMsgPolyphony:
            Change(message);
            break;
        default:
            BApplication::MessageReceived(message);
            break;
    }
}

// Silences held notes and saves the settings, then agrees to quit.
bool KlangwerkApp::QuitRequested()
{
    if (fSynthesizer)
        fSynthesizer->AllNotesOff();
    fSettings.Save();
    return true;
}

// Creates the window on first use; later calls show it again if hidden and bring it to the front.
void KlangwerkApp::ShowSettings()
{
    if (fWindow == nullptr) {
        fWindow = new SettingsWindow(fSynthesizer.get(), fSettings);
        fWindow->Show();
        return;
    }
    // The window runs in its own thread, so its lock is held while it is used from here.
    if (ScopedLock hold(fWindow); hold) {
        if (fWindow->IsHidden())
            fWindow->Show();
        fWindow->Activate();
    }
}

void KlangwerkApp::StatusChanged()
{
    Synthesizer::Status status = fSynthesizer->CurrentStatus();
    // The flag limits this to one time, so repeated status messages do not keep bringing the
    // window up. Before the start has happened, a lack of output is not reported.
    if (status.started && !status.hasOutput && !fToldNoOutput) {
        // Without sound the user would wait in vain: the window says why.
        fToldNoOutput = true;
        ShowSettings();
    }
    // Follows ShowSettings so that a window created just now gets the status too.
    ForwardStatus();
}

void KlangwerkApp::ForwardStatus()
{
    if (ScopedLock hold(fWindow); hold)
        fWindow->ShowStatus();
}

void KlangwerkApp::SoundFontLoaded(BMessage* message)
{
    const char* path = message->GetString("path", "");
    // A message without the field counts as a failure. The path is stored after a successful load,
    // so a bad file does not replace the saved soundfont.
    if (message->GetBool("loaded", false)) {
        fSettings.soundFont = path;
        fSettings.Save();
        return;
    }
    std::string name = std::filesystem::path(path).filename().string();
    Synthesizer::Status status = fSynthesizer->CurrentStatus();
    // Tells the user what is in use after the failure: the file name of the current soundfont, or
    // that there is none.
    std::string kept = status.soundFont.empty()
        ? std::string("No soundfont is loaded.")
        : "Klangwerk goes on playing \"" + std::filesystem::path(status.soundFont).filename().string()
            + "\".";
    std::string text = "\"" + name + "\" " + message->GetString("reason", "cannot be loaded")
        + ", so it cannot be used as the soundfont.\n\n" + kept;
    auto* alert = new BAlert("", text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
        B_WARNING_ALERT);
    // Given an invoker, Go returns without waiting for the button, so the application keeps
    // handling messages.
    alert->Go(new BInvoker());
}

// A missing field falls back to the current setting, so an incomplete message changes nothing.
// Numbers are clamped before they are stored, so the synthesizer and the saved file get the same
// value.
void KlangwerkApp::Change(BMessage* message)
{
    switch (message->what) {
        case kMsgGain:
            fSettings.gain = std::clamp(message->GetFloat("gain", fSettings.gain),
                KlangwerkSettings::kMinGain, KlangwerkSettings::kMaxGain);
            fSynthesizer->SetGain(fSettings.gain);
            break;
        case kMsgReverb:
            fSettings.reverb = message->GetBool("on", fSettings.reverb);
            fSynthesizer->SetReverb(fSettings.reverb);
            break;
        case kMsgChorus:
            fSettings.chorus = message->GetBool("on", fSettings.chorus);
            fSynthesizer->SetChorus(fSettings.chorus);
            break;
        case kMsgPolyphony:
            fSettings.polyphony = std::clamp(message->GetInt32("voices", fSettings.polyphony),
                KlangwerkSettings::kMinPolyphony, KlangwerkSettings::kMaxPolyphony);
            fSynthesizer->SetPolyphony(fSettings.polyphony);
            break;
        default:
            return;
    }
    fSettings.Save();
}
