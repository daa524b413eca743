/*
 * Runs the Song window against a live application object on a second thread and gives tests text
 * they can compare with what the song holds and what the screen shows. Input goes in through
 * posted messages or simulated pointer moves, and the helpers wait for the desktop to fall idle
 * before anything is read back. Song data is read and written under SongLocker, while slots are
 * read by matching their pixels against the resource pictures. SetUp() has to come first, then
 * MakeWindow(), because the other helpers use the window and view pointers it fills in.
 */
#include "SongWindowSupport.h"

#include <filesystem>

#include "AppDefs.h"
#include "Bitmap.h"
#include "DisplayButton.h"
#include "MessageCodes.h"
#include "PatternNrButton.h"
#include "PlayButton.h"
#include "PlayListField.h"
#include "Prefs.h"
#include "SongWindow.h"
#include "View.h"

namespace songwindow_test {

namespace {

constexpr rgb_color kWellColor = {255, 255, 255, 255};

// Number 0 stands for the empty slot, and the others are pattern numbers counted from 1, so 4
// gives "4_normal" or "4_active".
std::string picture_name(int32 number, bool active)
{
    if (number == 0)
        return active ? "nr_leer_active" : "nr_leer";
    return std::to_string(number) + (active ? "_active" : "_normal");
}

TestImage picture(const std::string& name)
{
    std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(name.c_str()));
    EXPECT_NE(bitmap, nullptr) << name;
    return TestDesktop::BitmapPixels(bitmap.get());
}

// Whether `image` shows `shown` at (x0, y0), its transparent pixels showing
// the white well.
bool shows(const TestImage& image, int32 x0, int32 y0, const TestImage& shown, std::string* why)
{
    for (int32 y = 0; y < shown.height; y++)
        for (int32 x = 0; x < shown.width; x++) {
            rgb_color over = shown.At(x, y);
            // A fully transparent picture pixel is expected to be white, and a half transparent
            // one a mix with white, since the screen holds the blended result.
            rgb_color expected = blend(kWellColor, over, over.alpha);
            rgb_color seen = image.At(x0 + x, y0 + y);
            if (!near_rgb(seen, expected)) {
                // Only the first differing pixel is described, with coordinates relative to the
                // picture and not to the field.
                if (why != nullptr)
                    *why = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + describe(seen)
                        + " instead of " + describe(expected);
                return false;
            }
        }
    return true;
}

}   // namespace

// #pragma mark - Stand-ins

void RecordingApp::MessageReceived(BMessage* message)
{
    // System messages skip both the log and App's own handler, so AppMessages() never finds them.
    if (is_system_code(message->what)) {
        BApplication::MessageReceived(message);
        return;
    }
    log.Add(*message);
    switch (message->what) {
        case kMsgPlayPattern:
        case kMsgPlaySong:
        case kMsgStop:
            // The song is told before the windows. Without a song the command is still logged and
            // broadcast.
            if (gSong != nullptr)
                gSong->PostMessage(message->what);
            Broadcast(message->what);
            break;
        default:
            break;
    }
}

bool RecordingApp::QuitRequested()
{
    // Counted even when refused. Both members are atomic because the test thread uses them while
    // this runs on the application's thread.
    quitRequests++;
    return allowQuit.load();
}

NumberWindow::NumberWindow(BRect frame)
    : BWindow(frame, "Pattern", B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS | B_WILL_ACCEPT_FIRST_CLICK)
{
    auto* toolbar = new BView(Bounds(), "toolbar", B_FOLLOW_ALL, B_WILL_DRAW | B_DRAW_ON_CHILDREN);
    toolbar->SetViewColor(make_color(196, 204, 220));
    AddChild(toolbar);
    row = new PatternNrButton(BRect(0, 0, 202, 17), new BMessage(kMsgPatternNumber));
    row->MoveTo(10, 4);
    toolbar->AddChild(row);
    row->SetEnabled(true);
}

void NumberWindow::MessageReceived(BMessage* message)
{
    // Other codes are dropped here, so commands broadcast by the application have no effect on
    // this window.
    if (is_system_code(message->what))
        BWindow::MessageReceived(message);
}

// #pragma mark - Fixture

void SongWindowTest::SetUp()
{
    // Removes any stored window frame, so that one left by an earlier run cannot influence where
    // the window opens.
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.RemoveName("songwindow_frame");
    gPrefs.Unlock();
    app = std::make_unique<RecordingApp>();
    ASSERT_EQ(app->InitCheck(), B_OK);
    appThread = std::thread([this] { app->Run(); });
    // Run() starts on the other thread, so the test waits until the looper has a thread before
    // using it.
    ASSERT_TRUE(TestDesktop::WaitUntil([this] { return app->Thread() >= 0; }));
}

void SongWindowTest::TearDown()
{
    for (BWindow* shown : windows) {
        BMessenger messenger(shown);
        // Quit() needs the window locked. The one second limit keeps a stuck window from hanging
        // the whole run.
        if (messenger.LockTargetWithTimeout(1000000) == B_OK)
            shown->Quit();
    }
    windows.clear();
    BLooper::WaitForAllIdle(2000000);
    // Has to precede the quit request: QuitRequested() would otherwise refuse, Run() would not
    // return and the join below would wait for ever.
    app->allowQuit = true;
    app->PostMessage(B_QUIT_REQUESTED);
    appThread.join();
    app.reset();
}

SongWindow* SongWindowTest::MakeWindow(BPoint leftTop)
{
    // Frames include their last pixel, so adding 287 and 121 gives 288 x 122.
    auto* made = new SongWindow(BRect(leftTop.x, leftTop.y, leftTop.x + 287, leftTop.y + 121));
    app->AdoptWindow(made);
    windows.push_back(made);
    made->Show();
    EXPECT_TRUE(desktop.WaitIdle());
    // Only the first window fills the shared pointers; a second one is returned and closed in
    // TearDown(), but the helpers keep working on the first.
    if (window == nullptr) {
        window = made;
        EXPECT_TRUE(made->Lock());
        field = dynamic_cast<PlayListField*>(made->FindView("playlistfield"));
        play = dynamic_cast<PlayButton*>(made->FindView("play"));
        speed = dynamic_cast<DisplayButton*>(made->FindView("speed"));
        volume = dynamic_cast<DisplayButton*>(made->FindView("volume"));
        made->Unlock();
        EXPECT_NE(field, nullptr);
        EXPECT_NE(play, nullptr);
        EXPECT_NE(speed, nullptr);
        EXPECT_NE(volume, nullptr);
    }
    return made;
}

NumberWindow* SongWindowTest::ShowNumberWindow()
{
    numbers = new NumberWindow(BRect(100, 400, 400, 430));
    app->AdoptWindow(numbers);
    windows.push_back(numbers);
    numbers->Show();
    EXPECT_TRUE(desktop.WaitIdle());
    return numbers;
}

void SongWindowTest::Post(uint32 what)
{
    BMessage message(what);
    Post(&message);
}

void SongWindowTest::Post(BMessage* message)
{
    window->PostMessage(message);
    EXPECT_TRUE(desktop.WaitIdle());
}

std::string SongWindowTest::SongState()
{
    SongLocker lock(*song);
    std::string text;
    for (int32 i = 0; i <= song->fLastEntry && i < kPlayListSize; i++) {
        int32 entry = song->fPlayList[i];
        text += IsPlayablePart(entry) ? std::to_string(entry + 1) : std::string("-");
        text += " ";
    }
    // Entries beyond the end should be empty. With fLastEntry 1 and a leftover in entry 5, the
    // text gains "[stray at 5] ". The max() keeps the index from going negative.
    for (int32 i = std::max(song->fLastEntry + 1, 0); i < kPlayListSize; i++)
        if (song->fPlayList[i] != kEmptyEntry)
            text += "[stray at " + std::to_string(i) + "] ";
    return text + "@" + std::to_string(song->fActiveNr);
}

void SongWindowTest::SetPlayList(const std::vector<int32>& entries, int32 active)
{
    {
        SongLocker lock(*song);
        // The song counts patterns from 0: {1, 2, 3} is stored as 0, 1, 2 with fLastEntry 2, and
        // an empty list gives fLastEntry -1.
        for (int32 i = 0; i < kPlayListSize; i++)
            song->SetPlayListEntry(i, i < int32(entries.size()) ? entries[i] - 1 : kEmptyEntry);
        song->fLastEntry = int32(entries.size()) - 1;
        song->fActiveNr = active;
    }
    // Posted after the lock is released, because Post() waits for idle and a window needing the
    // song could not get there while it was held.
    Post(kMsgFullUpdate);
}

int32 SongWindowTest::ActiveNr()
{
    SongLocker lock(*song);
    return song->fActiveNr;
}

std::string SongWindowTest::SlotFace(int32 index)
{
    // Loaded on first use and kept for the whole process; the index is the number, with 0 for the
    // empty picture.
    static std::vector<TestImage> plain, highlighted;
    if (plain.empty())
        for (int32 number = 0; number <= 12; number++) {
            plain.push_back(picture(picture_name(number, false)));
            highlighted.push_back(picture(picture_name(number, true)));
        }
    TestImage image = desktop.ViewPixels(field, field->Bounds());
    BPoint where = PlayListField::SlotPosition(index);
    std::string why;
    for (int32 number = 0; number <= 12; number++) {
        std::string name = number == 0 ? "-" : std::to_string(number);
        if (shows(image, int32(where.x), int32(where.y), highlighted[number], nullptr))
            return name + "*";
        // The mismatch is recorded only against the plain empty picture, so the text after "?"
        // tells how the slot differs from an empty one.
        if (shows(image, int32(where.x), int32(where.y), plain[number], number == 0 ? &why : nullptr))
            return name;
    }
    return "?(" + why + ")";
}

// Every slot is captured separately, so while the song plays the highlight may move between two of
// them.
std::string SongWindowTest::Faces(int32 count)
{
    std::string text;
    for (int32 i = 0; i < count; i++)
        text += (i > 0 ? " " : "") + SlotFace(i);
    return text;
}

BPoint SongWindowTest::SlotCenter(int32 index)
{
    return PlayListField::SlotPosition(index) + BPoint(8, 9);
}

void SongWindowTest::DragNumberInto(int32 number, const std::vector<BPoint>& fieldPoints)
{
    ASSERT_NE(numbers, nullptr);
    // Numbers sit 17 pixels apart: number 3 is pressed at x = 17 * 2 + 8 = 42. The row must
    // already be shown by ShowNumberWindow().
    BPoint start(17 * (number - 1) + 8, 9);
    desktop.MoveTo(numbers->row, start);
    desktop.Press();
    desktop.MoveTo(numbers->row, start + BPoint(0, 3));
    ASSERT_TRUE(desktop.IsDragging()) << "the number row started no drag";
    for (BPoint p : fieldPoints)
        desktop.MoveTo(field, p);
}

bool SongWindowTest::PlayEnabled()
{
    bool enabled = false;
    Locked(play, [&] { enabled = play->IsEnabled(); });
    return enabled;
}

bool SongWindowTest::PlayInStopMode()
{
    bool stop = false;
    Locked(play, [&] { stop = !play->IsPlayMode(); });
    return stop;
}

// Returns copies in logged order, counted from the creation of the application, so earlier
// commands in the same test are included.
std::vector<BMessage> SongWindowTest::AppMessages(uint32 what)
{
    std::vector<BMessage> found;
    for (const BMessage& message : app->log.Messages())
        if (message.what == what)
            found.push_back(message);
    return found;
}

void SongWindowTest::Screenshot(BWindow* shown, const std::string& name, int32 zoom)
{
    std::filesystem::path folder = std::filesystem::path(TBX_BINARY_DIR) / "test-screenshots";
    // An error here is not reported by itself; if the folder is missing, writing the picture fails
    // and the expectation names the path.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string path = (folder / ("songwindow-" + name + ".png")).string();
    TestImage image = desktop.WindowPixels(shown);
    EXPECT_TRUE(TestDesktop::WritePng(zoom > 1 ? image.Enlarged(zoom) : image, path)) << path;
}

}   // namespace songwindow_test
