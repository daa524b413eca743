/*
 * Runs a RecordingApp in a thread of its own for the Drumset window tests, with directories,
 * preferences and a MIDI consumer that belong to the test. SetUp() prepares these before the app
 * exists, and TearDown() closes the windows, ends the app's thread and only then gives up the MIDI
 * objects. The window helpers take the window's lock for each read and release it before any
 * simulated input.
 */
#include "DrumsetWindowFixture.h"

#include <cmath>
#include <thread>

#include "AppDefs.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "Prefs.h"
#include "SynthLink.h"
#include "View.h"

namespace drumset_window_test {

void RecordingApp::MessageReceived(BMessage* message)
{
    log.Add(*message);
    // The quit request and the application's own messages take their
    // course; the program's commands and the About box stop here.
    if (is_system_code(message->what) && message->what != B_ABOUT_REQUESTED)
        App::MessageReceived(message);
}

bool RecordingApp::QuitRequested()
{
    if (BWindow* window = freeWhileAsked.load()) {
        // From a thread of its own: the lock is recursive for its holder.
        std::thread probe([this, window] {
            // Waits up to half a second. A failure means some other thread held the window while
            // the app was being asked to quit.
            if (window->LockWithTimeout(500000) == B_OK)
                window->Unlock();
            else
                windowWasHeld = true;
        });
        probe.join();
    }
    ++quitChecks;
    return agreesToQuit.load();
}

DrumsetWindowTest::DrumsetWindowTest(BRect screen)
    : desktop(screen)
{
}

void DrumsetWindowTest::SetUp()
{
    ASSERT_TRUE(home.IsValid());
    ASSERT_TRUE(runtime.IsValid());
    const std::pair<const char*, std::string> variables[] = {
        {"HOME", home.Path()},
        {"XDG_CONFIG_HOME", home / ".config"},
        {"XDG_DATA_HOME", home / ".local/share"},
        {"XDG_DATA_DIRS", home / "system-share"},
        {"XDG_RUNTIME_DIR", runtime.Path()},
    };
    for (const auto& [name, value] : variables)
        environment.push_back(std::make_unique<ScopedEnvironment>(name, value));
    // The preferences are global to the process, so entries left by an earlier test are removed
    // here.
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.MakeEmpty();
    gPrefs.Unlock();
    gMidiProducer = new MIDIProducer;
    synth.reset(new RecordingConsumer(kKlangwerkConsumerName));
    ASSERT_EQ(synth->Register(), B_OK);

    app = std::make_unique<RecordingApp>();
    ASSERT_EQ(app->InitCheck(), B_OK);
    // Run() keeps its thread until the app quits, so it cannot be called from the test's own
    // thread.
    appThread = std::thread([this] {
        app->Run();
        appEnded = true;
    });
    ASSERT_TRUE(TestDesktop::WaitUntil([this] { return app->Thread() >= 0; }));
}

void DrumsetWindowTest::TearDown()
{
    for (BWindow* window : windows) {
        // Quit() needs the lock and destroys the window along with it, so no Unlock() follows.
        if (window->Lock())
            window->Quit();
    }
    windows.clear();
    desktop.WaitIdle();
    // A test may have ended the app already. Otherwise the app has to agree to quit here, or the
    // join below would not return.
    if (!appEnded)
        app->PostMessage(B_QUIT_REQUESTED);
    appThread.join();
    app.reset();
    gMidiProducer->Disconnect();
    // MIDI endpoints are reference counted and are released, not deleted.
    gMidiProducer->Release();
    gMidiProducer = nullptr;
    synth->Unregister();
    synth.reset();
}

DrumsetWindow* DrumsetWindowTest::OpenWindow(BRect frame)
{
    auto* window = new DrumsetWindow(frame);
    app->AdoptWindow(window);
    windows.push_back(window);
    window->Show();
    desktop.WaitIdle();
    return window;
}

void DrumsetWindowTest::QuitWindow(BWindow* window)
{
    // Taken off the list first, so that TearDown() does not touch a destroyed window.
    std::erase(windows, window);
    if (window->Lock())
        window->Quit();
    desktop.WaitIdle();
}

BWindow* DrumsetWindowTest::OpenOtherWindow()
{
    auto* window = new BWindow(BRect(600, 400, 799, 499), "Pattern", B_TITLED_WINDOW, 0);
    app->AdoptWindow(window);
    windows.push_back(window);
    window->Show();
    desktop.WaitIdle();
    return window;
}

BView* DrumsetWindowTest::Button(DrumsetWindow* window, int32 key)
{
    EXPECT_TRUE(window->Lock());
    // Relies on the buttons being the first children of "main" in key order: key 36 is child 9.
    BView* button = window->FindView("main")->ChildAt(key - 27);
    window->Unlock();
    return button;
}

BPoint DrumsetWindowTest::ButtonPosition(DrumsetWindow* window, int32 key)
{
    // Button() has released the lock again, so it is taken anew to read the frame, which is in the
    // coordinates of "main".
    BView* button = Button(window, key);
    EXPECT_TRUE(window->Lock());
    BPoint where = button->Frame().LeftTop();
    window->Unlock();
    return where;
}

BRect DrumsetWindowTest::Frame(BWindow* window)
{
    EXPECT_TRUE(window->Lock());
    BRect frame = window->Frame();
    window->Unlock();
    return frame;
}

int32 DrumsetWindowTest::Rows(DrumsetWindow* window)
{
    EXPECT_TRUE(window->Lock());
    int32 rows = window->Rows();
    window->Unlock();
    return rows;
}

int32 DrumsetWindowTest::Columns(DrumsetWindow* window)
{
    EXPECT_TRUE(window->Lock());
    int32 columns = window->Columns();
    window->Unlock();
    return columns;
}

bool DrumsetWindowTest::IsHidden(BWindow* window)
{
    EXPECT_TRUE(window->Lock());
    bool hidden = window->IsHidden();
    window->Unlock();
    return hidden;
}

void DrumsetWindowTest::ChooseFromMenu(DrumsetWindow* window, int32 title, int32 downs)
{
    EXPECT_TRUE(window->Lock());
    BMenuBar* bar = window->KeyMenuBar();
    BRect frame = bar->ItemAt(title)->Frame();
    // Rounded down to whole pixels: edges at 10 and 41 give 25, not 25.5.
    BPoint center = bar->ConvertToScreen(BPoint(std::floor((frame.left + frame.right) / 2),
        std::floor((frame.top + frame.bottom) / 2)));
    // The window's thread needs the lock to handle the click and the keys, so it must be free
    // before they are sent.
    window->Unlock();
    desktop.Click(center);
    for (int32 i = 0; i < downs; ++i)
        desktop.PressKey(B_DOWN_ARROW_KEY);
    desktop.PressKey(B_ENTER_KEY);
}

}   // namespace drumset_window_test
