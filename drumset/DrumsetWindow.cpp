#include "DrumsetWindow.h"

#include <algorithm>

#include "Alert.h"
#include "App.h"
#include "AppDefs.h"
#include "DrumsetMainView.h"
#include "HelpMenu.h"
#include "Input.h"
#include "Instruments.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "MessageCodes.h"
#include "MessageRunner.h"
#include "MIDIProducer.h"
#include "OS.h"
#include "Prefs.h"
#include "Roster.h"
#include "ScopedLock.h"
#include "Screen.h"
#include "SignatureMessenger.h"
#include "SynthLink.h"
#include "WindowsMenu.h"

namespace {

constexpr char kFramePref[] = "drumsetwindow_frame";
constexpr uchar kPercussionChannel = 10;
constexpr uchar kPreviewVelocity = 100;
constexpr int32 kLimitless = 10000;
// How long "Settings..." waits for the synthesizer to take the message: a
// synthesizer that hangs must not freeze the palette with it.
constexpr bigtime_t kSettingsDeliveryTimeout = 2000000;
constexpr char kStartFailedText[]
    = "FATAL ERROR: I wasn't able to find and start Klangwerk. Is it not installed?";

}   // namespace

DrumsetWindow::DrumsetWindow(BRect frame)
    : BWindow(frame, "Drumset", B_TITLED_WINDOW,
          B_NOT_H_RESIZABLE | B_WILL_ACCEPT_FIRST_CLICK | B_ASYNCHRONOUS_CONTROLS)
{
    RestoreFrame();
    BuildMenuBar();
    BRect mainFrame = Bounds();
    mainFrame.top = KeyMenuBar()->Bounds().bottom + 1;
    AddChild(new DrumsetMainView(mainFrame));
    fHorizontalExtra = kHorizontalExtra;
    fVerticalExtra = static_cast<int32>(KeyMenuBar()->Bounds().bottom) + 11;
    SetWindowAlignment(B_PIXEL_ALIGNMENT, 0, 0, kPitchX, fHorizontalExtra, 0, 0, kPitchY,
        fVerticalExtra % kPitchY);
    UpdateSize(false);
    fLinkCheck = std::make_unique<BMessageRunner>(BMessenger(this),
        BMessage(kMsgCheckSynthesizer), kLinkCheckInterval);
    FindKlangwerk();
}

DrumsetWindow::~DrumsetWindow()
{
    fLinkCheck.reset();
    StoreFrame();
}

void DrumsetWindow::RestoreFrame()
{
    BRect frame;
    if (ScopedLock hold(gPrefs); !hold || gPrefs.FindRect(kFramePref, &frame) != B_OK)
        return;
    MoveTo(frame.LeftTop());
    ResizeTo(frame.Width(), frame.Height());
}

void DrumsetWindow::StoreFrame()
{
    BRect frame = Frame();
    ScopedLock hold(gPrefs);
    gPrefs.RemoveName(kFramePref);
    gPrefs.AddRect(kFramePref, frame);
}

void DrumsetWindow::BuildMenuBar()
{
    auto* bar = new BMenuBar(BRect(0, 0, Bounds().Width(), 0), "menubar");

    auto* file = new BMenu("File");
    file->AddItem(new BMenuItem("Close", new BMessage(B_QUIT_REQUESTED), 'W'));
    file->AddSeparatorItem();
    auto* quit = new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q');
    quit->SetTarget(be_app_messenger);
    file->AddItem(quit);
    bar->AddItem(file);

    auto* synthesizer = new BMenu("Klangwerk");
    synthesizer->AddItem(
        new BMenuItem("Settings...", new BMessage(kMsgSynthesizerSettings), 'P'));
    synthesizer->AddItem(
        new BMenuItem("Start Klangwerk", new BMessage(kMsgStartSynthesizer), 'I'));
    bar->AddItem(synthesizer);

    bar->AddItem(new WindowsMenu(kDrumsetWindowNumber));
    bar->AddItem(new HelpMenu());
    AddChild(bar);
    SetKeyMenuBar(bar);
}

// #pragma mark - Messages

void DrumsetWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case kMsgPlayInstrument:
            PlayInstrument(message);
            break;
        case kMsgCheckSynthesizer:
            FindKlangwerk();
            break;
        case kMsgSynthesizerSettings:
            OpenSynthesizerSettings();
            break;
        case kMsgStartSynthesizer:
            StartSynthesizer();
            break;
        case kMsgHelp:
            message->RemoveName("helppage");
            message->AddInt32("helppage", kDocumentationDrumset);
            PassToApplication(message);
            break;
        case B_ABOUT_REQUESTED:
            PassToApplication(message);
            break;
        case kMsgMoveToWorkspace:
            message->RemoveName("workspaces");
            message->AddInt32("workspaces", static_cast<int32>(Workspaces()));
            PassToApplication(message);
            break;
        default:
            BWindow::MessageReceived(message);
            break;
    }
}

void DrumsetWindow::PlayInstrument(BMessage* message)
{
    if (gMidiProducer == nullptr)
        return;
    int8 key = 0;
    if (message->FindInt8("key", &key) != B_OK)
        return;
    bool on = false;
    if (message->FindBool("be:value", &on) != B_OK)
        on = false;
    gMidiProducer->SprayNoteOff(kPercussionChannel, key, kPreviewVelocity, system_time());
    if (on)
        gMidiProducer->SprayNoteOn(kPercussionChannel, key, kPreviewVelocity, system_time());
}

void DrumsetWindow::FindKlangwerk()
{
    ::FindKlangwerk(gMidiProducer);
}

void DrumsetWindow::OpenSynthesizerSettings()
{
    SignatureMessenger synthesizer(kSynthesizerSignature);
    if (!synthesizer.IsValid())
        return;
    BMessage settings(kMsgOpenSettings);
    synthesizer.SendMessage(&settings, kSettingsDeliveryTimeout);
}

void DrumsetWindow::StartSynthesizer()
{
    if (be_roster->IsRunning(kSynthesizerSignature))
        return;
    if (be_roster->Launch(kSynthesizerSignature) == B_OK)
        return;
    auto* alert = new BAlert("", kStartFailedText, "Ooops...", nullptr, nullptr,
        B_WIDTH_AS_USUAL, B_STOP_ALERT);
    alert->Go();
}

void DrumsetWindow::PassToApplication(BMessage* message)
{
    if (be_app != nullptr)
        be_app->PostMessage(message);
}

// #pragma mark - Closing

bool DrumsetWindow::QuitRequested()
{
    if ((modifiers() & B_SHIFT_KEY) != 0) {
        if (be_app != nullptr)
            be_app->PostMessage(B_QUIT_REQUESTED);
        return false;
    }
    // The application asks about unsaved changes in its own thread: asked
    // from here, holding this window's lock and the application's, the
    // question would freeze this window for as long as it is up, and the
    // application thread, which locks the windows while it walks them,
    // could wait for this one while it waits for the application.
    App* app = App::Get();
    if (app != nullptr && app->IsLastWindow())
        be_app->PostMessage(B_QUIT_REQUESTED);
    else
        Hide();
    return false;
}

// #pragma mark - Size

void DrumsetWindow::WorkspacesChanged(uint32, uint32)
{
    UpdateSize(false);
}

void DrumsetWindow::FrameResized(float, float)
{
    UpdateSize(false);
}

void DrumsetWindow::Zoom(BPoint, float, float)
{
    UpdateSize(true);
}

void DrumsetWindow::ScreenChanged(BRect, color_space)
{
    UpdateSize(false);
}

// The lines of `perLine` buttons the palette needs: the columns for a row
// count, or the rows for a column count.
int32 DrumsetWindow::ColumnsFor(int32 perLine)
{
    return kPaletteCount / perLine + (kPaletteCount % perLine != 0 ? 1 : 0);
}

float DrumsetWindow::WidthFor(int32 rows) const
{
    return static_cast<float>(kPitchX * ColumnsFor(rows) + fHorizontalExtra);
}

float DrumsetWindow::HeightFor(int32 rows) const
{
    return static_cast<float>(kPitchY * rows + fVerticalExtra);
}

bool DrumsetWindow::Fits(int32 rows, BRect screen) const
{
    return WidthFor(rows) <= screen.Width() && HeightFor(rows) <= screen.Height();
}

void DrumsetWindow::UpdateSize(bool zoom)
{
    SetSizeLimits(0, kLimitless, 0, kLimitless);
    BRect screen = BScreen(this).Frame();
    int32 rows = (static_cast<int32>(Frame().Height()) - fVerticalExtra + 1) / kPitchY;
    rows = std::max(rows, 1);
    if (zoom)
        ++rows;
    fRows = SearchRows(rows, zoom, screen);
    ResizeTo(WidthFor(fRows), HeightFor(fRows));
    SetLimits(screen);
    PlaceButtons();
}

// From the given rows on, the first arrangement that fits the screen (with
// zoom: whose columns are all full); taller than the screen starts over at
// one row. Starting over twice means no row count fits at all.
int32 DrumsetWindow::SearchRows(int32 rows, bool zoom, BRect screen) const
{
    int32 restarts = 0;
    for (;;) {
        bool full = kPaletteCount % rows == 0;
        if (Fits(rows, screen) && (!zoom || full))
            return rows;
        if (HeightFor(rows) > screen.Height()) {
            if (++restarts > 1)
                return FallbackRows(zoom, screen);
            rows = 1;
        } else {
            ++rows;
        }
    }
}

// The fewest rows for which the window fits the screen in width.
int32 DrumsetWindow::FallbackRows(bool zoom, BRect screen) const
{
    int32 maxColumns = std::max<int32>(
        1, (static_cast<int32>(screen.Width()) - fHorizontalExtra) / kPitchX);
    int32 rows = ColumnsFor(maxColumns);
    while (zoom && kPaletteCount % rows != 0)
        ++rows;
    return rows;
}

void DrumsetWindow::SetLimits(BRect screen)
{
    int32 maxColumns = std::max<int32>(
        1, (static_cast<int32>(screen.Width()) - fHorizontalExtra) / kPitchX);
    int32 minRows = ColumnsFor(maxColumns);
    int32 maxRows
        = (static_cast<int32>(screen.Height() - fVerticalExtra) - fVerticalExtra + 1) / kPitchY;
    maxRows = std::min(maxRows, kPaletteCount);
    // The arrangement just chosen stays within the limits, so that the
    // limits never cut rows off it.
    float maxHeight = std::max({HeightFor(maxRows), HeightFor(minRows), HeightFor(fRows)});
    SetSizeLimits(0, kLimitless, HeightFor(minRows), maxHeight);
}

void DrumsetWindow::PlaceButtons()
{
    BView* main = FindView("main");
    if (main == nullptr)
        return;
    DisableUpdates();
    for (int32 i = 0; i < main->CountChildren(); ++i) {
        main->ChildAt(i)->MoveTo(static_cast<float>(kPitchX * (i / fRows) + kButtonInset),
            static_cast<float>(kPitchY * (i % fRows) + kButtonInset));
    }
    EnableUpdates();
}
