/*
 * Shows the settings and turns the user's actions into messages for the application. The controls
 * send to this window, which updates its own copy and its text where needed and posts the new
 * value to be_app; nothing here changes the synthesizer itself. What the synthesizer reports comes
 * in through ShowStatus, and a timer polls its note count for the light. The constructor has to
 * add the controls before it shows any values, since the show methods use their pointers.
 */
#include "SettingsWindow.h"

#include <cmath>
#include <filesystem>

#include "App.h"
#include "AppDefs.h"
#include "Application.h"
#include "Bitmap.h"
#include "Button.h"
#include "EntryRef.h"
#include "FilePanel.h"
#include "Knob.h"
#include "KlangwerkMessages.h"
#include "MessageRunner.h"
#include "NoteLight.h"
#include "OS.h"
#include "Path.h"
#include "SettingsView.h"
#include "Synthesizer.h"

namespace {

constexpr float kKnobSize = 18;
constexpr float kButtonHeight = 22;

// Puts the knob's top 13 units above the text baseline: for the gain, at 58, the frame runs from
// 45 to 62.
BRect knob_frame(float baseline)
{
    float top = baseline - 13;
    return BRect(SettingsView::kValueX, top, SettingsView::kValueX + kKnobSize - 1,
        top + kKnobSize - 1);
}

BRect toggle_frame(float baseline)
{
    float top = baseline - 15;
    return BRect(SettingsView::kValueX, top, SettingsView::kValueX + 59, top + kButtonHeight);
}

}   // namespace

SettingsWindow::SettingsWindow(const Synthesizer* synthesizer, const KlangwerkSettings& settings)
    : BWindow(BRect(120, 120, 120 + SettingsView::kWidth, 120 + SettingsView::kHeight),
          "Klangwerk Settings", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE
              | B_ASYNCHRONOUS_CONTROLS),
      fSynthesizer(synthesizer),
      fSettings(settings)
{
    std::unique_ptr<BBitmap> background(App::FetchResourceBitmap("hgpattern"));
    fView = new SettingsView(Bounds(), background.get());
    AddChild(fView);
    AddControls();
    ShowSettings(settings);
    ShowStatus();
    AddShortcut('Q', 0, new BMessage(kMsgQuitSynthesizer));
    fLightTimer = std::make_unique<BMessageRunner>(BMessenger(this), BMessage(kMsgLightTick),
        kLightInterval);
}

// Defined here because the unique_ptr members need the complete BFilePanel and BMessageRunner
// types, which the header only declares.
SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::AddControls()
{
    float right = SettingsView::kWidth - 14;
    fView->AddChild(new BButton(BRect(right - 79, SettingsView::kSoundFontY - 15, right,
                                    SettingsView::kSoundFontY - 15 + kButtonHeight),
        "choose", "Choose...", new BMessage(kMsgChooseSoundFont)));
    // The knob counts in whole hundredths, so its maximum is 200 for a gain of 2.0.
    fGain = new Knob(knob_frame(SettingsView::kGainY), "gain", new BMessage(kMsgGain),
        B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW,
        static_cast<int32>(KlangwerkSettings::kMaxGain * 100));
    fView->AddChild(fGain);
    fReverb = new BButton(toggle_frame(SettingsView::kReverbY), "reverb", "On",
        new BMessage(kMsgReverb));
    fView->AddChild(fReverb);
    fChorus = new BButton(toggle_frame(SettingsView::kChorusY), "chorus", "Off",
        new BMessage(kMsgChorus));
    fView->AddChild(fChorus);
    fPolyphony = new Knob(knob_frame(SettingsView::kPolyphonyY), "polyphony",
        new BMessage(kMsgPolyphony), B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW,
        KlangwerkSettings::kMaxPolyphony);
    fPolyphony->SetMinimum(KlangwerkSettings::kMinPolyphony);
    fView->AddChild(fPolyphony);
    float lightTop = SettingsView::kLightY - 13;
    fLight = new NoteLight(BRect(SettingsView::kValueX, lightTop, SettingsView::kValueX + 17,
        lightTop + 17));
    fView->AddChild(fLight);
    fView->AddChild(new BButton(BRect(right - 109, SettingsView::kHeight - 36, right,
                                    SettingsView::kHeight - 36 + kButtonHeight),
        "quit", "Quit Klangwerk", new BMessage(kMsgQuitSynthesizer)));
}

// The copy in fSettings is what Toggle flips and where the file panel finds its first folder, so
// it is replaced together with the values on show.
void SettingsWindow::ShowSettings(const KlangwerkSettings& settings)
{
    fSettings = settings;
    // Rounded, since the float product may fall just below a whole number and a plain cast would
    // then lose a step; 0.6 gives 60.
    fGain->SetValue(static_cast<int32>(std::lround(settings.gain * 100)));
    fView->SetGain(settings.gain);
    fPolyphony->SetValue(settings.polyphony);
    fView->SetPolyphony(settings.polyphony);
    ShowToggle(fReverb, settings.reverb);
    ShowToggle(fChorus, settings.chorus);
}

void SettingsWindow::ShowStatus()
{
    Synthesizer::Status status = fSynthesizer->CurrentStatus();
    fView->SetSoundFont(status.soundFont);
    // While the start is still running in the synthesizer's worker, output and inputs may not be
    // filled in yet, so the view keeps its "Starting..." texts. The soundfont is shown either way.
    if (status.started) {
        fView->SetOutput(status.output, status.hasOutput);
        fView->SetMidiInputs(status.midiInputs);
    }
}

void SettingsWindow::ShowToggle(BButton* button, bool on)
{
    button->SetLabel(on ? "On" : "Off");
}

// The button's message carries no state, so the window flips its copy and sends the result as
// "on": with reverb on, a click shows "Off" and posts false.
void SettingsWindow::Toggle(BButton* button, bool* state, uint32 what)
{
    *state = !*state;
    ShowToggle(button, *state);
    BMessage change(what);
    change.AddBool("on", *state);
    be_app->PostMessage(&change);
}

void SettingsWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case kMsgChooseSoundFont: {
            // The panel is made at first use and kept; the folder of the current soundfont is set
            // only that once.
            if (!fPanel) {
                BMessenger self(this);
                BMessage chosen(kMsgSoundFontChosen);
                fPanel = std::make_unique<BFilePanel>(B_OPEN_PANEL, &self, nullptr, 0, false,
                    &chosen);
                std::filesystem::path folder
                    = std::filesystem::path(fSettings.soundFont).parent_path();
                fPanel->SetPanelDirectory(folder.c_str());
            }
            fPanel->Show();
            break;
        }
        case kMsgSoundFontChosen:
            SoundFontChosen(message);
            break;
        case kMsgGain: {
            fSettings.gain = static_cast<float>(message->GetInt32("be:value", 0)) / 100.0f;
            fView->SetGain(fSettings.gain);
            BMessage change(kMsgGain);
            change.AddFloat("gain", fSettings.gain);
            be_app->PostMessage(&change);
            break;
        }
        case kMsgPolyphony: {
            fSettings.polyphony = message->GetInt32("be:value", fSettings.polyphony);
            fView->SetPolyphony(fSettings.polyphony);
            BMessage change(kMsgPolyphony);
            change.AddInt32("voices", fSettings.polyphony);
            be_app->PostMessage(&change);
            break;
        }
        case kMsgReverb:
            Toggle(fReverb, &fSettings.reverb, kMsgReverb);
            break;
        case kMsgChorus:
            Toggle(fChorus, &fSettings.chorus, kMsgChorus);
            break;
        case kMsgLightTick:
            // The count is an atomic read, so polling it takes no lock that the MIDI threads could
            // wait for.
            fLight->ShowCount(fSynthesizer->NotesReceived(), system_time());
            break;
        case kMsgQuitSynthesizer:
            be_app->PostMessage(B_QUIT_REQUESTED);
            break;
        default:
            BWindow::MessageReceived(message);
            break;
    }
}

// A message without a ref is ignored. The text stays as it is for now: the new name appears when
// ShowStatus finds that soundfont in use.
void SettingsWindow::SoundFontChosen(BMessage* message)
{
    entry_ref ref;
    if (message->FindRef("refs", &ref) != B_OK)
        return;
    BPath path(&ref);
    BMessage load(kMsgLoadSoundFont);
    load.AddString("path", path.Path());
    be_app->PostMessage(&load);
}

// Answering false keeps the looper running, so the window can be shown again with its state
// intact.
bool SettingsWindow::QuitRequested()
{
    Hide();
    return false;
}
