/*
 * Puts the window together and then works as a switchboard between the controls, the song and the
 * application. The constructor fixes the position first, then adds the menu bar and then the
 * views, each step relying on the geometry left by the one before. Afterwards work comes in
 * through MessageReceived: display values go into the song under SongLock, transport messages go
 * to the play button and the playlist field, and menu requests go on to the application. The
 * controls inside the views are looked up by name at each use and skipped when they are not found.
 */
#include "SongWindow.h"

#include <cmath>

#include "App.h"
#include "AppDefs.h"
#include "DisplayButton.h"
#include "FileMenu.h"
#include "HelpMenu.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "MessageCodes.h"
#include "PlayButton.h"
#include "PlayListField.h"
#include "Prefs.h"
#include "ScopedLock.h"
#include "Screen.h"
#include "Song.h"
#include "SongDocument.h"
#include "SongLock.h"
#include "SongToolBar.h"
#include "WindowsMenu.h"

namespace {

constexpr char kFramePref[] = "songwindow_frame";
constexpr float kToolBarHeight = 27;
constexpr float kFieldInset = 4;
// A window whose bottom comes this close to the screen's is moved up.
constexpr float kScreenMargin = 10;
constexpr int32 kHelpPage = kDocumentationSong;

}   // namespace

SongWindow::SongWindow(BRect frame)
    : BWindow(frame, "Song", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
        B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS)
{
    BRect stored;
    // Stays false when the preferences can't be locked or hold no frame; the window then keeps the
    // place given by the caller.
    bool hasFrame = false;
    if (ScopedLock hold(gPrefs); hold)
        hasFrame = gPrefs.FindRect(kFramePref, &stored) == B_OK;
    if (hasFrame)
        MoveTo(stored.LeftTop());

    AddMenuBar();
    AddViews();
}

SongWindow::~SongWindow()
{
    ScopedLock hold(gPrefs);
    // AddRect would append a second value under the name, and FindRect reads the first, so the old
    // frame has to go before.
    gPrefs.RemoveName(kFramePref);
    gPrefs.AddRect(kFramePref, Frame());
}

void SongWindow::AddMenuBar()
{
    auto* menuBar = new BMenuBar(BRect(0, 0, 10000, 0), "menubar");
    menuBar->AddItem(new FileMenu);
    menuBar->AddItem(new WindowsMenu(kSongWindowNumber));
    menuBar->AddItem(new HelpMenu);
    AddChild(menuBar);

    const float menuHeight = menuBar->Bounds().bottom;
    // The window grows by the bar, so the views keep the height the caller asked for. With a bar
    // of 18, a bottom at 745 and a screen bottom at 767, the new bottom 763 is beyond 757 and the
    // window moves up to 745 again.
    ResizeBy(0, menuHeight);
    if (Frame().bottom > BScreen().Frame().bottom - kScreenMargin)
        MoveBy(0, -menuHeight);
}

void SongWindow::AddViews()
{
    // The views start one pixel below the bar: a bar bottom of 18 puts the strip at 19 to 46.
    const float m = KeyMenuBar() != nullptr ? KeyMenuBar()->Bounds().bottom : 0;
    const BRect bounds = Bounds();
    fToolBar = new SongToolBar(BRect(0, m + 1, bounds.right, m + 1 + kToolBarHeight));
    AddChild(fToolBar);

    fMainView = new BView(BRect(0, m + 1 + kToolBarHeight, bounds.right, bounds.bottom), "main",
        B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS | B_DRAW_ON_CHILDREN);
    AddChild(fMainView);
    if (App* app = App::Get(); app != nullptr && app->Background() != nullptr)
        fMainView->SetViewBitmap(app->Background(), B_FOLLOW_LEFT | B_FOLLOW_TOP, B_TILE_BITMAP);

    fMainView->AddChild(new PlayListField(fMainView->Bounds().InsetByCopy(kFieldInset, kFieldInset),
        new BMessage(kMsgPlaylist)));
}

// #pragma mark - Views

PlayButton* SongWindow::Play() const
{
    return dynamic_cast<PlayButton*>(FindView("play"));
}

DisplayButton* SongWindow::Display(const char* name) const
{
    return dynamic_cast<DisplayButton*>(FindView(name));
}

PlayListField* SongWindow::Field() const
{
    return dynamic_cast<PlayListField*>(FindView("playlistfield"));
}

// #pragma mark - Messages

void SongWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case B_KEY_DOWN:
        case B_KEY_UP:
            HandleKey(message);
            break;
        case kMsgSpeed:
            if (SongLock lock; lock)
                gSong->SetSpeed(message->GetInt32("be:value", 0));
            break;
        case kMsgVolume:
            // The song holds the volume as a fraction of kVolumeScale; FullUpdate multiplies by
            // the same scale to get the display value back.
            if (SongLock lock; lock)
                gSong->fVolume = message->GetInt32("be:value", 0) / float(kVolumeScale);
            break;
        case kMsgPlaySong:
            if (PlayButton* play = Play())
                play->SetAsStopButton(true);
            if (PlayListField* field = Field())
                field->PlaySong();
            break;
        case kMsgPlayPattern:
            if (PlayButton* play = Play())
                play->SetAsStopButton(false);
            break;
        case kMsgStop:
            if (PlayButton* play = Play())
                play->SetAsStopButton(false);
            if (PlayListField* field = Field())
                field->Stop();
            break;
        case kMsgFullUpdate:
            FullUpdate();
            break;
        case kMsgMoveToWorkspace:
            // A name can hold several values, so an old one is removed to leave this window's
            // workspaces as the only value.
            message->RemoveName("workspaces");
            message->AddInt32("workspaces", static_cast<int32>(Workspaces()));
            ForwardToApplication(message);
            break;
        case kMsgHelp:
            message->RemoveName("helppage");
            message->AddInt32("helppage", kHelpPage);
            ForwardToApplication(message);
            break;
        case kMsgRecentFilesChanged:
            UpdateRecentFiles();
            break;
        default:
            BWindow::MessageReceived(message);
            break;
    }
}

void SongWindow::HandleKey(BMessage* message)
{
    // A held Enter sends more B_KEY_DOWN messages; without this each would press the button again.
    if (message->GetInt32("be:key_repeat", 0) > 0)
        return;
    const int32 key = message->GetInt32("key", 0);
    if (key != B_ENTER_KEY && key != B_KEYPAD_ENTER_KEY)
        return;
    if (PlayButton* play = Play())
        play->ChangeState(message->what == B_KEY_DOWN);
}

void SongWindow::FullUpdate()
{
    // The song is read in one go and let go before anything redraws.
    int32 speed = 0;
    int32 volume = 0;
    bool playable = false;
    if (SongLock lock; lock) {
        speed = gSong->fSpeed;
        // Rounded, since the float may land just below the whole number and a plain cast would cut
        // it to one less.
        volume = static_cast<int32>(std::lround(gSong->fVolume * kVolumeScale));
        playable = gSong->fLastEntry != -1;
    } else {
        // Without the lock the controls keep what they show, rather than falling to the zeros
        // above.
        return;
    }

    DisableUpdates();
    if (DisplayButton* display = Display("speed"))
        display->SetValue(speed);
    if (DisplayButton* display = Display("volume"))
        display->SetValue(volume);
    if (PlayListField* field = Field())
        field->FullUpdate();
    fToolBar->SetEnabled(playable);
    EnableUpdates();
}

void SongWindow::ForwardToApplication(BMessage* message)
{
    if (be_app != nullptr)
        be_app->PostMessage(message);
}

void SongWindow::UpdateRecentFiles()
{
    BMenuBar* menuBar = KeyMenuBar();
    BMenuItem* item = menuBar != nullptr ? menuBar->FindItem("File") : nullptr;
    if (auto* fileMenu = item != nullptr ? dynamic_cast<FileMenu*>(item->Submenu()) : nullptr)
        fileMenu->UpdateRecentFiles();
}

bool SongWindow::QuitRequested()
{
    // The application asks about unsaved changes in its own thread, with
    // no window's or application's lock held across its alert.
    App* app = App::Get();
    if ((modifiers() & B_SHIFT_KEY) != 0 || app == nullptr || app->IsLastWindow()) {
        // PostMessage copies the message, so the local one may end with this block.
        BMessage quit(B_QUIT_REQUESTED);
        ForwardToApplication(&quit);
    } else {
        Hide();
    }
    return false;
}
