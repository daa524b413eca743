// The knob, the speed and volume displays, the two play buttons and the
// side grips, in the places the program's toolbars and pattern rows give
// them. A status line names the last message one of them sent.

#include <cstdio>
#include <memory>
#include <string>

#include "App.h"
#include "Bitmap.h"
#include "Font.h"
#include "GallerySection.h"
#include "Knob.h"
#include "MessageCodes.h"
#include "PlayButton.h"
#include "SideGrip.h"
#include "SpeedDisplayButton.h"
#include "StatusText.h"
#include "VolumeDisplayButton.h"
#include "Window.h"

namespace {

constexpr float kToolbarHeight = 27;
constexpr float kRowHeight = 19;
constexpr float kRowsTop = kToolbarHeight + 10;
constexpr int32 kRows = 3;
// Both tables are indexed by row and sized by kRows, so a new row needs an entry in each.
const int32 kRowVelocities[kRows] = {100, 64, 127};
const char* const kRowNames[kRows] = {"Bass Drum 1", "Closed Hi Hat", "Acoustic Snare"};

std::string code_text(uint32 code)
{
    // Takes the bytes from the highest down and leaves out zeros, so 0x00616263 becomes 'abc' and
    // a short code gets no gaps.
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((code >> shift) & 0xff);
        if (c != 0)
            text += c;
    }
    return "'" + text + "'";
}

class KnobsSectionView;

// A pattern row's left end: grip and velocity knob report here.
class GalleryRow : public BView {
public:
    GalleryRow(BRect frame, int32 index, KnobsSectionView* section)
        : BView(frame, "pattern row view", B_FOLLOW_NONE, B_WILL_DRAW | B_DRAW_ON_CHILDREN),
          fIndex(index),
          fSection(section)
    {
        SetViewColor(B_TRANSPARENT_COLOR);
        AddChild(new SideGrip(BRect(0, 1, 12, 19), new BMessage(kMsgDragRow)));
        // The last argument is the top of the knob's range, so kRowVelocities must stay within 0
        // to 127.
        auto* knob = new Knob(BRect(115, 1, 132, 18), nullptr, new BMessage(kMsgSetVelocity), 0,
            B_WILL_DRAW, 127);
        knob->SetValue(kRowVelocities[index]);
        AddChild(knob);
    }
    void Draw(BRect) override
    {
        // Where the instrument button goes: its name on a plate.
        SetHighColor(40, 60, 110);
        FillRect(BRect(14, 1, 111, 18));
        SetHighColor(230, 236, 248);
        // Over mode keeps the plate visible around the letters; in copy mode their background
        // would be painted in the low colour.
        SetDrawingMode(B_OP_OVER);
        BFont font(be_plain_font);
        font.SetSize(10);
        SetFont(&font);
        DrawString(kRowNames[fIndex], BPoint(19, 14));
        SetDrawingMode(B_OP_COPY);
    }
    void MessageReceived(BMessage* message) override;

private:
    int32 fIndex;
    KnobsSectionView* fSection;
};

class KnobsSectionView : public BView {
public:
    explicit KnobsSectionView(BRect frame)
        : BView(frame, "knobs section", B_FOLLOW_NONE, B_WILL_DRAW | B_DRAW_ON_CHILDREN)
    {
        SetViewColor(B_TRANSPARENT_COLOR);
    }

    void AttachedToWindow() override
    {
        BView::AttachedToWindow();
        // Creates the play buttons that FollowTransport uses without a null check, so it has to
        // run before any transport message is handled.
        AddToolbar();
        // Each frame is one pixel taller than the row pitch, so neighbours share a line: row 0
        // covers 37 to 56 and row 1 starts at 56.
        for (int32 i = 0; i < kRows; i++)
            AddChild(new GalleryRow(BRect(10, kRowsTop + i * kRowHeight, 150,
                kRowsTop + i * kRowHeight + kRowHeight), i, this));
        AddKnobRange();
    }

    void Draw(BRect) override
    {
        DrawStatusText(this, fStatus.c_str(), BPoint(10, Bounds().bottom - 4));
        // Stands below the knobs of AddKnobRange, which end at 56; this baseline is at 69. The
        // numbers repeat that method's values and must change with them.
        DrawStatusText(this, "0, 32, 64, 96, 127 of 0..127", BPoint(180, kRowsTop + 32));
    }

    void MessageReceived(BMessage* message) override
    {
        switch (message->what) {
            case kMsgPlayPattern:
            case kMsgPlaySong:
            case kMsgStop:
                // The buttons switch first, then the status line names the command, so both show
                // the same state at the next redraw.
                FollowTransport(message->what);
                Report(message, "application");
                break;
            case kMsgSpeed:
            case kMsgVolume:
                Report(message, "display");
                break;
            // From the five knobs of AddKnobRange, which are direct children; a row's knob is
            // reported by GalleryRow with its row number.
            case kMsgSetVelocity:
                Report(message, "knob");
                break;
            default:
                // The gallery window gets unhandled messages back this way and drops those it has
                // already passed to the sections.
                BView::MessageReceived(message);
                break;
        }
    }

    // Both fields are optional and are left out of the text when absent. A velocity of 64 from the
    // second row ends in "from row 2, be:value 64".
    void Report(const BMessage* message, const char* from)
    {
        std::string text = "last message: " + code_text(message->what) + " from " + from;
        int32 value = 0;
        if (message->FindInt32("be:value", &value) == B_OK)
            text += ", be:value " + std::to_string(value);
        void* row = nullptr;
        // Only the presence of the pointer matters; it is never followed.
        if (message->FindPointer("instrumentRow", &row) == B_OK)
            text += ", names its row";
        fStatus = text;
        Invalidate();
    }

private:
    void AddToolbar()
    {
        auto* toolbar = new BView(BRect(0, 0, Bounds().right, kToolbarHeight - 1), "toolbar", 0,
            B_WILL_DRAW | B_DRAW_ON_CHILDREN);
        // The fetched bitmap belongs to this method and is deleted when it returns.
        std::unique_ptr<BBitmap> background(App::FetchResourceBitmap("toolbar_hg"));
        toolbar->SetViewBitmap(background.get());
        AddChild(toolbar);
        fPatternPlay = new PlayButton(BRect(10, 0, 34, 25), "play", PlayButton::kPatternKind);
        fSongPlay = new PlayButton(BRect(44, 0, 68, 25), "play", PlayButton::kSongKind);
        toolbar->AddChild(fPatternPlay);
        toolbar->AddChild(fSongPlay);
        fPatternPlay->SetEnabled(true);
        fSongPlay->SetEnabled(true);
        auto* speed = new SpeedDisplayButton(BRect(100, 0, 153, 25), "speed",
            new BMessage(kMsgSpeed));
        auto* volume = new VolumeDisplayButton(BRect(200, 0, 253, 25), "volume",
            new BMessage(kMsgVolume));
        toolbar->AddChild(speed);
        toolbar->AddChild(volume);
        speed->SetValue(200);
        volume->SetValue(100);
    }

    void AddKnobRange()
    {
        const int32 values[] = {0, 32, 64, 96, 127};
        // Knobs stand 24 apart and are 18 pixels wide, at 180, 204, 228, 252 and 276. The loop
        // count must match the length of values.
        for (int32 i = 0; i < 5; i++) {
            float left = 180 + i * 24;
            auto* knob = new Knob(BRect(left, kRowsTop + 2, left + 17, kRowsTop + 19), nullptr,
                new BMessage(kMsgSetVelocity), 0, B_WILL_DRAW, 127);
            AddChild(knob);
            knob->SetValue(values[i]);
        }
    }

    // As the windows do on the application's broadcasts.
    void FollowTransport(uint32 command)
    {
        // At most one button shows stop: playing the pattern sets the first and resets the second,
        // and kMsgStop matches neither, so both return to play.
        fPatternPlay->SetAsStopButton(command == kMsgPlayPattern);
        fSongPlay->SetAsStopButton(command == kMsgPlaySong);
    }

    // Both buttons belong to the toolbar view, which deletes them with its other children; these
    // pointers only refer to them.
    PlayButton* fPatternPlay = nullptr;
    PlayButton* fSongPlay = nullptr;
    std::string fStatus = "turn a knob, press a button, rest on a grip";
};

void GalleryRow::MessageReceived(BMessage* message)
{
    if (message->what == kMsgSetVelocity || message->what == kMsgDragRow) {
        // Rows are counted from 0 inside and from 1 in the text.
        std::string from = "row " + std::to_string(fIndex + 1);
        fSection->Report(message, from.c_str());
        return;
    }
    BView::MessageReceived(message);
}

}   // namespace

void AddKnobsSection(BView* parent, BRect area)
{
    parent->AddChild(new KnobsSectionView(area));
}

// At a height of 130 the status baseline lies at 125, below the last row, which ends at 94.
TBX_GALLERY_SECTION("Knob, display buttons, play buttons, side grips", 130, AddKnobsSection);
