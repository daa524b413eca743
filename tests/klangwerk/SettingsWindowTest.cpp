// Klangwerk's settings window, with the synthesizer running in this
// process on a JACK server of the test's own: what it shows, the light
// that flashes on notes, the soundfont that must be one, and the settings
// it keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "Alert.h"
#include "Button.h"
#include "DisplayServer.h"
#include "FilePanelWindow.h"
#include "Knob.h"
#include "KlangwerkApp.h"
#include "KlangwerkMessages.h"
#include "KlangwerkSettings.h"
#include "MIDIProducer.h"
#include "MidiConsumer.h"
#include "NoteLight.h"
#include "OS.h"
#include "PrivateJack.h"
#include "SettingsWindow.h"
#include "SynthLink.h"
#include "Synthesizer.h"
#include "TempDirectory.h"
#include "TestDesktop.h"
#include "View.h"

namespace {

constexpr bigtime_t kStartBound = 30000000;
constexpr char kTimGM[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

template <class Kind>
Kind* find_window()
{
    // Goes through the windows the display server knows and returns the first of the wanted type.
    // A messenger without a local looper leaves null, which the cast passes on as null, so such an
    // entry is skipped.
    for (const BMessenger& messenger : DisplayServer::Get().WindowMessengers()) {
        BLooper* looper = nullptr;
        messenger.Target(&looper);
        if (auto* window = dynamic_cast<Kind*>(looper))
            return window;
    }
    return nullptr;
}

// Without a JACK server: the window's own workings.
class SettingsWindowTest : public ::testing::Test {
protected:
    // SetUp asks this rather than the constructor, where a derived class's override would not take
    // effect yet.
    virtual bool WithJack() const { return false; }

    void SetUp() override
    {
        ASSERT_TRUE(home.IsValid());
        if (WithJack()) {
            if (!PrivateJack::IsInstalled())
                GTEST_SKIP() << "jackd is not installed";
            jack = std::make_unique<PrivateJack>();
            ASSERT_TRUE(jack->IsReady()) << jack->Log();
        } else {
            // The process id in the name keeps it from matching a JACK server that happens to run.
            // The variable stays set until the fixture is destroyed.
            noJack = std::make_unique<ScopedEnvironment>("JACK_DEFAULT_SERVER",
                "tbx-absent-" + std::to_string(getpid()));
        }
        // Saved before the application exists, so that it starts with this soundfont. Everything
        // else keeps its default, which the toggle test relies on.
        KlangwerkSettings settings;
        settings.soundFont = kTimGM;
        settings.Save();
        app = std::make_unique<KlangwerkApp>();
        ASSERT_EQ(app->InitCheck(), B_OK);
        // From here on the application runs in its own thread, so the tests lock it or its window
        // before reaching into them.
        appThread = std::thread([this] { app->Run(); });
        ASSERT_TRUE(TestDesktop::WaitUntil(
            [this] { return app->Sound()->CurrentStatus().started; }, kStartBound));
        app->PostMessage(kMsgOpenSettings);
        ASSERT_TRUE(TestDesktop::WaitUntil([this] { return Window() != nullptr; }));
        desktop.WaitIdle();
    }

    void TearDown() override
    {
        // TearDown also runs after a skip or a failed assertion in SetUp, when there may be no
        // application yet.
        if (!app)
            return;
        app->PostMessage(B_QUIT_REQUESTED);
        // The thread is still inside app->Run() until the quit is handled, so the application may
        // be deleted only after the join.
        appThread.join();
        app.reset();
    }

    SettingsWindow* Window() const
    {
        // The pointer is read under the application's lock but used after it is released, so it
        // holds only while the window stays open. It is null until kMsgOpenSettings has been
        // handled, which SetUp waits for.
        EXPECT_TRUE(app->Lock());
        SettingsWindow* window = app->Window();
        app->Unlock();
        return window;
    }

    template <class T>
    T* Find(const char* name)
    {
        SettingsWindow* window = Window();
        EXPECT_TRUE(window->Lock());
        // Gives null both for an unknown name and for a view of another type.
        T* view = dynamic_cast<T*>(window->FindView(name));
        window->Unlock();
        return view;
    }

    std::string Label(const char* name)
    {
        auto* button = Find<BButton>(name);
        EXPECT_TRUE(Window()->Lock());
        std::string label = button->Label();
        Window()->Unlock();
        return label;
    }

    // The order of these members matters. The scopes read home.Path(), so home comes first;
    // destruction runs backwards, so the variables are put back before the folder object goes.
    TempDirectory home;
    ScopedEnvironment homeScope{"HOME", home.Path()};
    ScopedEnvironment configScope{"XDG_CONFIG_HOME", home / ".config"};
    std::unique_ptr<PrivateJack> jack;
    std::unique_ptr<ScopedEnvironment> noJack;
    TestDesktop desktop;
    std::unique_ptr<KlangwerkApp> app;
    std::thread appThread;
};

// With the synthesizer on a JACK server of the test's own.
class SettingsWindowOnJackTest : public SettingsWindowTest {
protected:
    bool WithJack() const override { return true; }
};

TEST_F(SettingsWindowOnJackTest, ShowsTheSoundFontOutputAndInputs)
{
    Synthesizer::Status status = app->Sound()->CurrentStatus();
    EXPECT_TRUE(status.hasOutput);
    EXPECT_NE(status.output.find("JACK"), std::string::npos) << status.output;
    EXPECT_NE(status.midiInputs.find("JACK: Klangwerk:midi_00"), std::string::npos)
        << status.midiInputs;
    EXPECT_EQ(status.soundFont, kTimGM);
    EXPECT_FALSE(Window()->IsHidden());
    std::string path = std::string(TBX_BINARY_DIR) + "/klangwerk-settings.png";
    EXPECT_TRUE(TestDesktop::WritePng(desktop.WindowPixels(Window()), path)) << path;
}

TEST_F(SettingsWindowOnJackTest, TheLightFlashesOnIncomingNotes)
{
    auto* light = Find<NoteLight>("notelight");
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->IsLit());
    MIDIProducer* producer = new MIDIProducer;
    // Tried again until it succeeds, since the synthesizer's input may not be found at the first
    // attempt.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return FindKlangwerk(producer); }, kStartBound));
    producer->SprayNoteOn(10, 36, 100, system_time());
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return light->IsLit(); }));
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return !light->IsLit(); })) << "and goes out again";
    // Checked before the note-off is sent, so the count covers the single note-on alone.
    EXPECT_EQ(app->Sound()->NotesReceived(), 1u);
    producer->SprayNoteOff(10, 36, 100, system_time());
    producer->Disconnect();
    producer->Release();
}

TEST_F(SettingsWindowTest, AFileThatIsNoSoundFontIsRefusedAndTheOldOneStays)
{
    // The name ends in .sf2 but the content is plain text, so a check of the suffix alone would
    // let it through.
    std::string bogus = home / "notes.sf2";
    std::ofstream(bogus) << "these are not instruments\n";
    desktop.Click(Find<BButton>("choose"), BPoint(10, 8));
    EXPECT_TRUE(TestDesktop::WaitUntil([] { return find_window<FilePanelWindow>() != nullptr; }))
        << "the button opens the file panel";
    // What the file panel sends for the file chosen in it.
    BMessage chosen(kMsgSoundFontChosen);
    entry_ref ref(home.Path().c_str(), "notes.sf2");
    chosen.AddRef("refs", &ref);
    Window()->PostMessage(&chosen);

    BAlert* alert = nullptr;
    // The assignment inside the condition keeps the alert that ended the wait for the steps below.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return (alert = TestDesktop::ShownAlert()) != nullptr; }));
    // Clicked only once it is on screen and in front.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        // A failed lock counts as not ready, and the wait tries again until its deadline.
        if (!alert->Lock())
            return false;
        bool ready = !alert->IsHidden() && alert->IsActive();
        alert->Unlock();
        return ready;
    }));
    desktop.WaitIdle();
    std::string text = alert->Text();
    EXPECT_NE(text.find("\"notes.sf2\" is not a SoundFont file"), std::string::npos) << text;
    EXPECT_NE(text.find("TimGM6mb.sf2"), std::string::npos) << text;
    desktop.Click(alert->ButtonAt(0), BPoint(5, 5));
    EXPECT_TRUE(TestDesktop::WaitUntil([] { return TestDesktop::ShownAlert() == nullptr; }));
    // The refusal must leave both places alone: the font the synthesizer uses and the one in the
    // settings file.
    EXPECT_EQ(app->Sound()->CurrentStatus().soundFont, kTimGM);
    KlangwerkSettings stored;
    stored.Load();
    EXPECT_EQ(stored.soundFont, kTimGM);
}

TEST_F(SettingsWindowTest, TogglesAreKeptInTheSettingsFile)
{
    // SetUp stores only a soundfont, so these are the default states, and one click on each must
    // turn it round.
    ASSERT_EQ(Label("reverb"), "On");
    ASSERT_EQ(Label("chorus"), "Off");
    desktop.Click(Find<BButton>("reverb"), BPoint(10, 8));
    desktop.Click(Find<BButton>("chorus"), BPoint(10, 8));
    EXPECT_EQ(Label("reverb"), "Off");
    EXPECT_EQ(Label("chorus"), "On");
    // Each try loads a fresh object from disk, so the wait ends only once both changes are in the
    // file.
    ASSERT_TRUE(TestDesktop::WaitUntil([] {
        KlangwerkSettings stored;
        stored.Load();
        return !stored.reverb && stored.chorus;
    }));
}

TEST_F(SettingsWindowTest, DraggingTheGainKnobSetsAndKeepsTheGain)
{
    auto* knob = Find<Knob>("gain");
    ASSERT_NE(knob, nullptr);
    const float before = app->Settings().gain;
    desktop.MoveTo(knob, BPoint(9, 9));
    desktop.Press();
    // Every move below aims two pixels above this same point, not above the previous one. The five
    // moves add up to ten pixels only if the pointer is back at the anchor before each: 5 x 2 x
    // 0.01 = 0.10.
    BPoint anchor = desktop.PointerPosition();
    // One unit a pixel: ten pixels up raise the gain by 0.10.
    for (int32 i = 0; i < 5; ++i)
        desktop.MoveTo(anchor - BPoint(0, 2));
    desktop.Release();
    // The tolerance of 0.001 is a tenth of one pixel's step, so a drag that loses a single pixel
    // fails.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        KlangwerkSettings stored;
        stored.Load();
        return std::abs(stored.gain - (before + 0.10f)) < 0.001f;
    }));
    EXPECT_NEAR(app->Settings().gain, before + 0.10f, 0.001f);
}

}   // namespace
