/*
 * Receives the messages of the Pattern window and passes each on to the song, the main view or the
 * application. Changes of the shown pattern take the song lock, alter the model and then have the
 * row views reload; if the lock fails, the views are left alone too. Playback messages set the
 * look of the play button before the main view starts or stops its display. The editing modes are
 * only stored here, for DrawMode to hand out.
 */
#include "PatternWindow.h"

#include "App.h"
#include "AppDefs.h"
#include "Application.h"
#include "FileMenu.h"
#include "HelpMenu.h"
#include "Input.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "MessageCodes.h"
#include "PatternMainView.h"
#include "PatternNrButton.h"
#include "PatternToolBar.h"
#include "PlayButton.h"
#include "Prefs.h"
#include "ScopedLock.h"
#include "Song.h"
#include "SongLock.h"
#include "WindowsMenu.h"

namespace {

constexpr char kFramePref[] = "patternwindow_frame";

}   // namespace

PatternWindow::PatternWindow(BRect frame)
    : BWindow(frame, "Pattern", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
          B_ASYNCHRONOUS_CONTROLS | B_NOT_ZOOMABLE | B_NOT_RESIZABLE)
{
    // The order matters: the stored width must be in place and the menu bar must have enlarged the
    // window before the bounds are read for the children. With a bar bottom of 20 the toolbar
    // spans 21 to 48 and the main view starts at 48.
    PlaceFromPreferences();
    AddMenuBar();
    const float mb = KeyMenuBar() != nullptr ? KeyMenuBar()->Bounds().bottom : 0;
    const BRect b = Bounds();
    fToolBar = new PatternToolBar(BRect(0, mb + 1, b.right, mb + 28));
    fMainView = new PatternMainView(BRect(0, mb + 28, b.right, b.bottom));
    AddChild(fToolBar);
    AddChild(fMainView);
}

PatternWindow::~PatternWindow()
{
    ScopedLock hold(gPrefs);
    // The old entry goes first, so that the preferences hold one frame and the next start reads
    // this one.
    gPrefs.RemoveName(kFramePref);
    gPrefs.AddRect(kFramePref, Frame());
}

void PatternWindow::PlaceFromPreferences()
{
    BRect stored;
    if (ScopedLock hold(gPrefs); !hold || gPrefs.FindRect(kFramePref, &stored) != B_OK)
        return;
    if (!stored.IsValid())
        return;
    // Position and width are restored, but the height stays, because it depends on the rows and
    // not on the last session.
    MoveTo(stored.LeftTop());
    ResizeTo(stored.Width(), Bounds().Height());
}

void PatternWindow::AddMenuBar()
{
    auto* bar = new BMenuBar(BRect(0, 0, 10000, 0), "menubar",
        B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
    bar->AddItem(new FileMenu);
    bar->AddItem(new WindowsMenu(kPatternWindowNumber));
    bar->AddItem(new HelpMenu);
    AddChild(bar);
    SetKeyMenuBar(bar);
    // The bar was created with no height and has its real one only after AddChild. Growing the
    // window by it leaves the space under the bar as large as the frame asked for.
    ResizeBy(0, bar->Bounds().bottom);
}

int32 PatternWindow::DrawMode(uint32 buttons) const
{
    if ((buttons & B_SECONDARY_MOUSE_BUTTON) != 0)
        return fSecondaryMode;
    if ((buttons & B_TERTIARY_MOUSE_BUTTON) != 0)
        return fTertiaryMode;
    return fPrimaryMode;
}

bool PatternWindow::QuitRequested()
{
    // The window lives as long as the program; closing only hides it. The
    // application asks about unsaved changes in its own thread.
    if ((modifiers() & B_SHIFT_KEY) != 0) {
        be_app->PostMessage(B_QUIT_REQUESTED);
        return false;
    }
    App* app = App::Get();
    if (app != nullptr && app->IsLastWindow())
        be_app->PostMessage(B_QUIT_REQUESTED);
    else
        Hide();
    // False on every path: true would let the window's looper quit and delete the window.
    return false;
}

// #pragma mark - Messages

void PatternWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case B_KEY_DOWN:
        case B_KEY_UP:
            HandleKey(message);
            break;
        case kMsgMouseButtonMode:
            SetMouseButtonMode(message);
            break;
        case kMsgPatternNumber:
            ShowPattern(message);
            break;
        case kMsgTrashPattern:
            ClearPattern();
            break;
        case kMsgDragPattern:
            CopyPattern(message);
            break;
        case kMsgPlayPattern:
            SetPlayButtonStop(true);
            fMainView->PlayPattern();
            break;
        case kMsgPlaySong:
            // Only pattern playback turns this window's play button into a stop button; song
            // playback puts it back to play.
            SetPlayButtonStop(false);
            fMainView->PlaySong();
            break;
        case kMsgStop:
            SetPlayButtonStop(false);
            fMainView->Stop();
            break;
        case kMsgFullUpdate:
            FullUpdate();
            break;
        case kMsgMoveToWorkspace:
            PostToApplication(message, "workspaces", static_cast<int32>(Workspaces()));
            break;
        case kMsgHelp:
            PostToApplication(message, "helppage", kDocumentationPattern);
            break;
        case kMsgRecentFilesChanged:
            UpdateRecentFiles();
            break;
        default:
            BWindow::MessageReceived(message);
    }
}

void PatternWindow::HandleKey(BMessage* message)
{
    // A held key counts once; otherwise a held Enter would keep calling ChangeState on the play
    // button.
    if (message->GetInt32("be:key_repeat", 0) > 0)
        return;
    int32 key = 0;
    if (message->FindInt32("key", &key) != B_OK)
        return;
    const bool down = message->what == B_KEY_DOWN;
    if (key >= int32(B_F1_KEY) && key <= int32(B_F12_KEY)) {
        // F1 has key code 2 and F12 code 13, so key - 1 gives patterns 1 to 12. The release is
        // swallowed as well.
        if (down)
            SetPatternNumber(key - 1);
        return;
    }
    if (key == int32(B_ENTER_KEY) || key == int32(B_KEYPAD_ENTER_KEY)) {
        if (auto* play = dynamic_cast<PlayButton*>(FindView("play")))
            play->ChangeState(down);
        return;
    }
    BWindow::MessageReceived(message);
}

// Sets the control only. The model's active part is written in ShowPattern, when the
// pattern-number message arrives, or directly in FullUpdate.
void PatternWindow::SetPatternNumber(int32 number)
{
    if (auto* numbers = dynamic_cast<PatternNrButton*>(FindView("patternnrbutton")))
        numbers->SetValue(number);
}

void PatternWindow::SetPlayButtonStop(bool stop)
{
    if (auto* play = dynamic_cast<PlayButton*>(FindView("play")))
        play->SetAsStopButton(stop);
}

void PatternWindow::SetMouseButtonMode(BMessage* message)
{
    int32 mode = 0;
    int32 button = 0;
    if (message->FindInt32("be:value", &mode) != B_OK
        || message->FindInt32("mousebutton", &button) != B_OK)
        return;
    switch (button) {
        case B_PRIMARY_MOUSE_BUTTON:
            fPrimaryMode = mode;
            break;
        case B_SECONDARY_MOUSE_BUTTON:
            fSecondaryMode = mode;
            break;
        case B_TERTIARY_MOUSE_BUTTON:
            fTertiaryMode = mode;
            break;
        default:
            break;
    }
}

void PatternWindow::ShowPattern(BMessage* message)
{
    int32 value = 0;
    if (message->FindInt32("be:value", &value) != B_OK || value < 1 || value > kPartCount)
        return;
    // Patterns are numbered from 1 and parts from 0, so pattern 5 is part 4. The lock lives only
    // as long as this if statement and is released before the row views update.
    if (SongLock lock; lock)
        gSong->fPattern->fActivePart = static_cast<int8>(value - 1);
    else
        return;
    fMainView->UpdateRowViews();
}

void PatternWindow::ClearPattern()
{
    if (SongLock lock; lock)
        gSong->fPattern->ClearActivePart();
    else
        return;
    fMainView->UpdateRowViews();
}

void PatternWindow::CopyPattern(BMessage* message)
{
    int32 source = 0;
    int32 destination = 0;
    if (message->FindInt32("source", &source) != B_OK
        || message->FindInt32("destination", &destination) != B_OK)
        return;
    // Checked before the narrowing to int8. A copy from 2 to 5 becomes CopyPart(1, 4), after which
    // pattern 5 is selected; a pattern dropped on itself does nothing.
    if (source < 1 || source > kPartCount || destination < 1 || destination > kPartCount
        || source == destination)
        return;
    if (SongLock lock; lock)
        gSong->fPattern->CopyPart(static_cast<int8>(source - 1), static_cast<int8>(destination - 1));
    else
        return;
    SetPatternNumber(destination);
}

void PatternWindow::FullUpdate()
{
    // Held until the numbers and all rows agree, so that no half-updated window is drawn.
    // EnableUpdates must follow on every path.
    DisableUpdates();
    // The numbers show 1, so the rows show pattern 1, also when the numbers
    // were disabled and kept another selection.
    if (SongLock lock; lock)
        gSong->fPattern->fActivePart = 0;
    SetPatternNumber(1);
    fMainView->FullUpdate();
    EnableUpdates();
}

void PatternWindow::PostToApplication(BMessage* message, const char* field, int32 value)
{
    BMessage forwarded(*message);
    // AddInt32 would append a second value behind an existing one, and a plain find returns the
    // first. The copy keeps the original message unchanged.
    forwarded.RemoveName(field);
    forwarded.AddInt32(field, value);
    be_app->PostMessage(&forwarded);
}

void PatternWindow::UpdateRecentFiles()
{
    BMenuBar* bar = KeyMenuBar();
    // The menu is found by its label, so the text must match the File menu's; if a step finds
    // nothing, the update is skipped.
    BMenuItem* item = bar != nullptr ? bar->FindItem("File") : nullptr;
    if (auto* menu = item != nullptr ? dynamic_cast<FileMenu*>(item->Submenu()) : nullptr)
        menu->UpdateRecentFiles();
}
