// The Pattern window's toolbar controls (pattern numbers, trash can, one
// mouse-button selector per button of the mouse) and the step ruler, with a
// song behind them: selecting a number shows that pattern, dropping a number
// on another copies it (pattern 3 holds notes, so copying onto it asks
// first), the can and the desktop trash clear, and the pattern play button
// of the knobs section makes the ruler follow the play position.

#include <memory>
#include <string>

#include "App.h"
#include "AppDefs.h"
#include "Bitmap.h"
#include "Font.h"
#include "GallerySection.h"
#include "Input.h"
#include "MessageCodes.h"
#include "MessageRunner.h"
#include "Messenger.h"
#include "MouseButton.h"
#include "PatternNrButton.h"
#include "PatternTrashButton.h"
#include "Skala.h"
#include "Song.h"
#include "StatusText.h"
#include "Window.h"

namespace {

constexpr float kToolbarHeight = 27;
constexpr float kRulerTop = kToolbarHeight + 12;
// In microseconds, so the ruler is redrawn every 2.5 milliseconds while playing.
constexpr bigtime_t kRulerInterval = 2500;
constexpr int32 kPartWithNotes = 2;   // pattern 3

std::string mode_name(int32 mode)
{
    switch (mode) {
        case MouseButton::kModeErase:
            return "erase";
        case MouseButton::kModeNoteOn:
            return "note on";
        case MouseButton::kModeNoteOff:
            return "note off";
        // An unknown mode shows as its number; a message without the field gives -1.
        default:
            return std::to_string(mode);
    }
}

// A trash on the desktop: accepts a dragged pattern number and answers
// that it is a trash, which makes the number row clear the pattern.
class DesktopTrash : public BView {
public:
    explicit DesktopTrash(BRect frame) : BView(frame, "desktop trash", B_FOLLOW_NONE, B_WILL_DRAW)
    {
        SetViewColor(make_color(70, 76, 92));
    }
    void Draw(BRect) override
    {
        SetHighColor(150, 160, 180);
        StrokeRect(Bounds());
        SetHighColor(230, 236, 248);
        SetDrawingMode(B_OP_OVER);
        BFont font(be_plain_font);
        font.SetSize(10);
        SetFont(&font);
        DrawString("desktop trash", BPoint(8, 14));
        SetDrawingMode(B_OP_COPY);
    }
    void MessageReceived(BMessage* message) override
    {
        // Only a real drop is answered. The reply goes back to the sender of the drag, which then
        // knows where its number landed.
        if (message->WasDropped() && message->what == kMsgDragPattern) {
            message->SendReply(B_TRASH_TARGET);
            return;
        }
        BView::MessageReceived(message);
    }
};

class PatternButtonsSectionView : public BView {
public:
    explicit PatternButtonsSectionView(BRect frame)
        : BView(frame, "pattern buttons section", B_FOLLOW_NONE, B_WILL_DRAW | B_DRAW_ON_CHILDREN)
    {
        SetViewColor(B_TRANSPARENT_COLOR);
        // An existing song is used as it is. Otherwise this view makes one and remembers it in
        // fOwnSong, and gSong must be set before GiveNotes, which works through it.
        if (gSong == nullptr) {
            fOwnSong = new Song;
            gSong = fOwnSong;
            GiveNotes();
        }
    }

    ~PatternButtonsSectionView() override
    {
        // Only a song made here is taken down. The runner stops first so that it sends no more
        // ticks, then gSong is cleared so nobody finds the song while it quits. Quit is called
        // with the lock held.
        if (fOwnSong != nullptr) {
            fRulerRunner.reset();
            gSong = nullptr;
            if (fOwnSong->Lock())
                fOwnSong->Quit();
        }
    }

    void AttachedToWindow() override
    {
        BView::AttachedToWindow();
        AddToolbar();
        // Starts at 137, to the right of the desktop trash, which ends at 120.
        fRuler = new Skala(BRect(137, kRulerTop, Bounds().right - 5, kRulerTop + 7));
        AddChild(fRuler);
        AddChild(new DesktopTrash(BRect(10, kRulerTop - 2, 120, kRulerTop + 18)));
    }

    void Draw(BRect) override
    {
        DrawStatusText(this, fStatus.c_str(), BPoint(137, Bounds().bottom - 4));
    }

    void MessageReceived(BMessage* message) override
    {
        switch (message->what) {
            case kMsgPatternNumber:
                ShowPattern(message->GetInt32("be:value", 0));
                break;
            case kMsgTrashPattern:
                ClearShownPattern();
                break;
            // Here the message is a request to copy, with the numbers in "source" and
            // "destination"; a drop of the same code on DesktopTrash is answered there instead.
            case kMsgDragPattern:
                CopyPattern(message);
                break;
            case kMsgMouseButtonMode:
                Report("button code " + std::to_string(message->GetInt32("mousebutton", 0))
                    + " now sets " + mode_name(message->GetInt32("be:value", -1)));
                break;
            case kMsgPlayPattern:
            case kMsgPlaySong:
                // Sends kMsgUpdatePlayback to this view until it is reset. Playing again while a
                // runner exists replaces it, so ticks do not pile up.
                fRulerRunner = std::make_unique<BMessageRunner>(BMessenger(this),
                    BMessage(kMsgUpdatePlayback), kRulerInterval);
                break;
            case kMsgStop:
                // A tick already in the queue may still arrive after this and merely draws the
                // ruler once more. The direct Draw shows the stopped state without waiting for a
                // redraw.
                fRulerRunner.reset();
                fRuler->Draw(fRuler->Bounds());
                break;
            case kMsgUpdatePlayback:
                fRuler->Draw(fRuler->Bounds());
                break;
            default:
                BView::MessageReceived(message);
                break;
        }
    }

private:
    void GiveNotes()
    {
        PatternRow row;
        row.fKey = 38;
        row.fVelocity = 100;
        // Sets every eighth step of the third part only. With S steps in a part these are the
        // indices 2S, 2S + 8 and so on, below 3S.
        for (int32 step = 0; step < kStepsPerPart; step += 8)
            row.fNotes[kPartWithNotes * kStepsPerPart + step] = 1;
        // The local row travels to the song as a message, so nothing in the song refers to it
        // after this method ends.
        BMessage record(kMsgNewRow);
        row.SaveToMessage(record);
        if (gSong->Lock()) {
            gSong->fPattern->AddPatternRow(record, -1);
            gSong->Unlock();
        }
    }

    void AddToolbar()
    {
        auto* toolbar = new BView(BRect(0, 0, Bounds().right, kToolbarHeight - 1), "toolbar", 0,
            B_WILL_DRAW | B_DRAW_ON_CHILDREN);
        std::unique_ptr<BBitmap> background(App::FetchResourceBitmap("toolbar_hg"));
        toolbar->SetViewBitmap(background.get());
        toolbar->SetViewColor(B_TRANSPARENT_COLOR);
        toolbar->SetLowColor(210, 210, 210);
        AddChild(toolbar);

        fNumbers = new PatternNrButton(BRect(0, 0, 202, 17), new BMessage(kMsgPatternNumber));
        fNumbers->MoveTo(250, 4);
        toolbar->AddChild(fNumbers);
        auto* trash = new PatternTrashButton(BRect(0, 0, 19, 20), new BMessage(kMsgTrashPattern));
        trash->MoveTo(456, 4);
        toolbar->AddChild(trash);
        // As while the pattern has rows.
        fNumbers->SetEnabled(true);
        trash->SetEnabled(true);

        // Three is the value used if the call does not set another; the loop also stops at three
        // selectors.
        int32 buttons = 3;
        get_mouse_type(&buttons);
        float right = toolbar->Bounds().right;
        // Goes from right to left with falling button numbers. With a toolbar ending at 639, a
        // two-button mouse gets button 2 at 600 to 634 and button 1 at 562 to 596.
        for (int32 i = 0; i < buttons && i < 3; i++) {
            toolbar->AddChild(new MouseButton(BRect(right - 39 - 38 * i, 1, right - 5 - 38 * i, 25),
                buttons - i, new BMessage(kMsgMouseButtonMode)));
        }
    }

    void ShowPattern(int32 number)
    {
        // Numbers count from 1 and parts from 0. A missing "be:value" arrives as 0 and is turned
        // away here, so the cast below gets a valid part.
        if (number < 1 || number > kPartCount)
            return;
        if (gSong->Lock()) {
            gSong->fPattern->fActivePart = static_cast<int8>(number - 1);
            gSong->Unlock();
        }
        // Drawn after the song is unlocked, so the lock is held only for the change itself.
        fRuler->Draw(fRuler->Bounds());
        Report("showing pattern " + std::to_string(number));
    }

    void ClearShownPattern()
    {
        int32 part = 0;
        if (gSong->Lock()) {
            gSong->fPattern->ClearActivePart();
            // Read under the same lock as the clearing, so the report names the part that was
            // cleared even if another thread changes the selection next.
            part = gSong->fPattern->fActivePart;
            gSong->Unlock();
        }
        Report("pattern " + std::to_string(part + 1) + " cleared");
    }

    void CopyPattern(BMessage* message)
    {
        int32 source = message->GetInt32("source", 0);
        int32 destination = message->GetInt32("destination", 0);
        // Missing fields read as 0 and fail the range test. Copying a pattern onto itself is
        // ignored without a report.
        if (source < 1 || source > kPartCount || destination < 1 || destination > kPartCount
            || source == destination)
            return;
        if (gSong->Lock()) {
            // Turns numbers into parts: dragging 1 onto 3 copies part 0 to part 2.
            gSong->fPattern->CopyPart(static_cast<int8>(source - 1),
                static_cast<int8>(destination - 1));
            gSong->Unlock();
        }
        Report("pattern " + std::to_string(source) + " copied onto "
            + std::to_string(destination));
        // Moves the selection in the number row to the pattern that received the copy.
        fNumbers->SetValue(destination);
    }

    void Report(const std::string& text)
    {
        fStatus = text;
        Invalidate();
    }

    // Null when the song existed before this view; the destructor then leaves that song alone.
    Song* fOwnSong = nullptr;
    PatternNrButton* fNumbers = nullptr;
    Skala* fRuler = nullptr;
    // Holds a runner only between a play command and kMsgStop.
    std::unique_ptr<BMessageRunner> fRulerRunner;
    std::string fStatus = "pick a number, drag it onto another, onto the can or the desktop trash";
};

}   // namespace

void AddPatternButtonsSection(BView* parent, BRect area)
{
    parent->AddChild(new PatternButtonsSectionView(area));
}

// At a height of 62 the status baseline is at 57, level with the bottom of the desktop trash, so
// the text starts at 137 to stay beside it.
TBX_GALLERY_SECTION("Pattern numbers, trash can, mouse-button selectors, ruler", 62,
    AddPatternButtonsSection);
