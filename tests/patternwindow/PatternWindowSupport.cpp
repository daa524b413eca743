/*
 * Runs a real pattern window for the tests: SetUp starts the application on a thread of its own,
 * adopts and shows the window, and opens a second window from which instruments can be dragged.
 * The test thread acts through the desktop's simulated input or posted messages, then reads the
 * result back. Views are read under their window's lock and the song under a SongLocker, and the
 * two locks are not nested here. TearDown removes alerts, stops the song, closes the windows and
 * ends the application, in that order.
 */
#include "PatternWindowSupport.h"

#include <filesystem>

#include "AppDefs.h"
#include "Button.h"
#include "DrumsetDropField.h"
#include "Looper.h"
#include "MessageCodes.h"
#include "PatternToolBar.h"
#include "Window.h"

namespace patternwindow_test {

namespace {

// In microseconds, so five seconds.
constexpr bigtime_t kPatience = 5000000;
constexpr uint32 kRoundTrip = '_PWr';

}   // namespace

void TestApp::MessageReceived(BMessage* message)
{
    // Logged before the switch, so a command is on record before it has any effect. System codes
    // stay out, which keeps the log to the program's own messages.
    if (!is_system_code(message->what))
        log.Add(*message);
    switch (message->what) {
        case kMsgPlayPattern:
        case kMsgPlaySong:
        case kMsgStop:
            // The song gets the command before the windows do. Without a song the windows are
            // still told.
            if (gSong != nullptr)
                gSong->PostMessage(message->what);
            Broadcast(message->what);
            break;
        default:
            App::MessageReceived(message);
    }
}

InstrumentSource::InstrumentSource(BRect frame, int8 key)
    : BView(frame, "palette", B_FOLLOW_NONE, B_WILL_DRAW), fKey(key)
{
    SetViewColor(250, 200, 60);
}

void InstrumentSource::MouseMoved(BPoint, uint32, const BMessage* drag)
{
    // A drag message that is not null means something is already being dragged over the view, so
    // no second drag starts.
    if (!fPressed || drag != nullptr)
        return;
    // Cleared before the drag starts, so one press gives at most one drag however far the pointer
    // moves.
    fPressed = false;
    BMessage instrument(kMsgInstrument);
    instrument.AddInt8("key", fKey);
    // Frames include both edges, so this is 98 by 18 pixels, the size of the drop field.
    DragMessage(&instrument, BRect(0, 0, 97, 17));
}

void PatternWindowTest::SetUp()
{
    desktop.SetScale(DesktopScale());
    app = std::make_unique<TestApp>();
    ASSERT_EQ(app->InitCheck(), B_OK);
    appThread = std::thread([this] { app->Run(); });
    // Run works on the other thread; nothing may rely on the application's loop before it has a
    // thread.
    ASSERT_TRUE(TestDesktop::WaitUntil([this] { return app->Thread() >= 0; }));

    window = new PatternWindow(BRect(0, 0, 643, 65));
    window->MoveTo(kWindowPlace);
    app->AdoptWindow(window);
    window->Show();

    // The first-click flag lets a press reach the palette while the pattern window is the active
    // one. Without it the press could be spent on activating the palette.
    paletteWindow = new BWindow(BRect(700, 60, 820, 100), "Palette", B_TITLED_WINDOW,
        B_WILL_ACCEPT_FIRST_CLICK);
    palette = new InstrumentSource(BRect(0, 0, 120, 40), 42);
    paletteWindow->AddChild(palette);
    paletteWindow->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    // The palette was shown last, so the pattern window is made active again for tests that press
    // keys.
    EXPECT_TRUE(window->Lock());
    window->Activate();
    window->Unlock();
    ASSERT_TRUE(desktop.WaitIdle());
}

void PatternWindowTest::TearDown()
{
    // Alerts go first, because a window waiting for an answer may not give up its lock. The loop
    // runs until none is shown, which also covers an alert that follows another.
    for (BAlert* alert = TestDesktop::ShownAlert(); alert != nullptr; alert = TestDesktop::ShownAlert()) {
        BMessenger messenger(alert);
        if (messenger.LockTargetWithTimeout(1000000) == B_OK)
            alert->Quit();
        TestDesktop::WaitUntil([&] { return !messenger.IsValid(); }, 1000000);
    }
    // Playback would go on posting to the window.
    if (song->Lock()) {
        song->Stop();
        song->Unlock();
    }
    // A window that has already gone, or stays locked for a second, is passed over instead of
    // blocking the test run.
    for (BWindow* shown : {static_cast<BWindow*>(window), paletteWindow}) {
        BMessenger messenger(shown);
        if (messenger.LockTargetWithTimeout(1000000) == B_OK)
            shown->Quit();
    }
    BLooper::WaitForAllIdle(2000000);
    // Quit is called directly because TestApp answers every quit request with false. The join must
    // come before the reset, as the thread is still inside Run on this object.
    if (app->Lock())
        app->Quit();
    appThread.join();
    app.reset();
}

void PatternWindowTest::LoadRows(const std::vector<BMessage>& records)
{
    {
        SongLocker lock(*song);
        // Row 0 is deleted each time because the rows behind it move up.
        while (song->fPattern->CountItems() > 0)
            song->fPattern->DeletePatternRow(0);
        for (const BMessage& record : records)
            song->fPattern->AddPatternRow(record, -1);
        song->fModified = false;
    }
    // Posted after the song lock is released: Post waits for the window, which needs the song to
    // build its rows.
    Post(kMsgFullUpdate);
}

void PatternWindowTest::DropInstrument(int8 key)
{
    // The palette's own thread reads the key when a drag starts, so it is changed under that
    // window's lock.
    Locked(palette, [&] { palette->SetKey(key); });
    BView* field = DropField();
    ASSERT_NE(field, nullptr);
    desktop.Drag(palette, BPoint(20, 20), field, BPoint(40, 9), 6);
    ASSERT_TRUE(desktop.WaitIdle());
}

PatternRowView* PatternWindowTest::Row(int32 index)
{
    PatternRowView* row = nullptr;
    // The pointer outlives the lock. It stays good only until the row is removed, for instance by
    // another full update.
    Locked(Main(), [&] { row = Main()->RowAt(index); });
    return row;
}

int32 PatternWindowTest::RowCount()
{
    int32 count = 0;
    Locked(Main(), [&] { count = Main()->CountRows(); });
    return count;
}

BRect PatternWindowTest::RowFrame(int32 index)
{
    // For an index without a row the result is the default, invalid rectangle.
    BRect frame;
    Locked(Main(), [&] {
        if (PatternRowView* row = Main()->RowAt(index))
            frame = row->Frame();
    });
    return frame;
}

BRect PatternWindowTest::WindowBounds()
{
    BRect bounds;
    Locked(Main(), [&] { bounds = window->Bounds(); });
    return bounds;
}

BView* PatternWindowTest::Find(const char* name)
{
    BView* view = nullptr;
    Locked(Main(), [&] { view = window->FindView(name); });
    return view;
}

BView* PatternWindowTest::DropField()
{
    BView* field = nullptr;
    Locked(Main(), [&] {
        for (int32 i = 0; i < Main()->CountChildren(); i++)
            if (auto* found = dynamic_cast<DrumsetDropField*>(Main()->ChildAt(i)))
                field = found;
    });
    return field;
}

bool PatternWindowTest::ToolBarEnabled()
{
    bool enabled = true;
    Locked(Main(), [&] {
        // A control that is missing or of another type counts as disabled.
        for (const char* name : {"play", "patternnrbutton", "patterntrashbutton"}) {
            auto* control = dynamic_cast<BControl*>(window->FindView(name));
            enabled = enabled && control != nullptr && control->IsEnabled();
        }
    });
    return enabled;
}

std::vector<int8> PatternWindowTest::ModelSteps(int32 row, int32 part)
{
    SongLocker lock(*song);
    PatternRow* modelRow = song->fPattern->ItemAt(row);
    if (modelRow == nullptr)
        return {};
    // Part 2 starts at step 2 * 256 = 512. The steps are copied out, so the caller needs no lock;
    // a missing row gives an empty list, which must not be indexed.
    auto first = modelRow->fNotes.begin() + part * kStepsPerPart;
    return std::vector<int8>(first, first + kStepsPerPart);
}

int8 PatternWindowTest::ModelKey(int32 row)
{
    SongLocker lock(*song);
    PatternRow* modelRow = song->fPattern->ItemAt(row);
    return modelRow != nullptr ? modelRow->fKey : -1;
}

int8 PatternWindowTest::ModelVelocity(int32 row)
{
    SongLocker lock(*song);
    PatternRow* modelRow = song->fPattern->ItemAt(row);
    return modelRow != nullptr ? modelRow->fVelocity : -1;
}

int32 PatternWindowTest::ModelRowCount()
{
    SongLocker lock(*song);
    return song->fPattern->CountItems();
}

bool PatternWindowTest::ModelModified()
{
    SongLocker lock(*song);
    return song->fModified;
}

void PatternWindowTest::ClearModified()
{
    SongLocker lock(*song);
    song->fModified = false;
}

uint8 PatternWindowTest::GridNote(int32 row, uint8 step)
{
    uint8 note = 0;
    // Unlike RowFrame, this needs an existing row.
    Locked(Main(), [&] { note = Main()->RowAt(row)->StepGrid()->Note(step); });
    return note;
}

BPoint PatternWindowTest::CellPoint(int32 row, int32 step)
{
    BPoint point;
    Locked(Main(), [&] {
        EditView* grid = Main()->RowAt(row)->StepGrid();
        // With the grid's right edge at 501, s is 500 / 256 = 1.953, so step 4 lies at 4 + 6 *
        // 1.953 = 15.7.
        const float s = (grid->Bounds().right - 1) / 256.0f;
        point = BPoint(4 + (step + 2) * s, 9);
    });
    return point;
}

void PatternWindowTest::ClickStep(int32 row, int32 step, uint32 buttons)
{
    desktop.Click(Row(row)->StepGrid(), CellPoint(row, step), buttons);
}

void PatternWindowTest::Post(const BMessage& message)
{
    BMessage copy(message);
    window->PostMessage(&copy);
    ASSERT_TRUE(desktop.WaitIdle());
}

BAlert* PatternWindowTest::WaitForAlert()
{
    return desktop.WaitForAlert(kPatience);
}

void PatternWindowTest::Answer(BAlert* alert, int32 button)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(alert, nullptr);
    BButton* chosen = alert->ButtonAt(button);
    ASSERT_NE(chosen, nullptr);
    BRect bounds = chosen->Bounds();
    desktop.Click(chosen, BPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
    EXPECT_TRUE(TestDesktop::WaitUntil([] { return TestDesktop::ShownAlert() == nullptr; }, kPatience));
    // The window goes on with the handler that asked once its modal wait
    // ends; the second round trip is handled only after that handler.
    BMessenger asker(window);
    for (int32 round = 0; round < 2; round++) {
        BMessage reply;
        EXPECT_EQ(asker.SendMessage(kRoundTrip, &reply), B_OK);
    }
    EXPECT_TRUE(desktop.WaitIdle());
}

std::string PatternWindowTest::ScreenshotPath(const std::string& name)
{
    std::filesystem::path folder = std::filesystem::path(TBX_BINARY_DIR) / "test-screenshots";
    // Passing an error code keeps a failure from throwing; it shows up later, when the picture
    // cannot be written.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return (folder / ("patternwindow-" + name + ".png")).string();
}

void PatternWindowTest::Screenshot(const std::string& name)
{
    std::string path = ScreenshotPath(name);
    EXPECT_TRUE(TestDesktop::WritePng(desktop.WindowPixels(window), path)) << path;
}

std::vector<MidiEvent> notes_of(const std::vector<MidiEvent>& events, uint8 key)
{
    std::vector<MidiEvent> found;
    // Marks are skipped before their note is compared. Every other kind of event passes, in its
    // original order.
    for (const MidiEvent& event : events)
        if (event.kind != MidiEvent::kMark && event.note == key)
            found.push_back(event);
    return found;
}

}   // namespace patternwindow_test
