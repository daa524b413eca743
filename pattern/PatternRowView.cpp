/*
 * Builds one instrument row from four child controls and turns the messages that reach it into
 * changes of the song and into MIDI notes. A new key or velocity is written under the song lock to
 * the model row whose index is asked of the parent. The row record carries key, velocity and steps
 * from one row view to another, and the copying constructor goes the same way. A turned knob first
 * ends the note; the strike follows when a timer, restarted by every change, runs out.
 */
#include "PatternRowView.h"

#include "App.h"
#include "DrumsetButton.h"
#include "EditView.h"
#include "Knob.h"
#include "MessageCodes.h"
#include "MessageRunner.h"
#include "MIDIProducer.h"
#include "OS.h"
#include "PatternMainView.h"
#include "SideGrip.h"
#include "Song.h"
#include "SongLock.h"
#include "Window.h"

namespace {

constexpr BRect kRowFrame(0, 0, 500, 19);
constexpr uint32 kRowFlags = B_WILL_DRAW | B_DRAW_ON_CHILDREN;
// The row's own timer: the knob has come to rest, strike the instrument.
constexpr uint32 kMsgVelocityPreview = 'vlpv';

}   // namespace

PatternRowView::PatternRowView(int32 key, int32 velocity)
    : BView(kRowFrame, "pattern row view", B_FOLLOW_LEFT_RIGHT, kRowFlags)
{
    Init(false);
    fInstrumentButton->SetKey(static_cast<int8>(key));
    fVelocityKnob->SetValue(velocity);
}

PatternRowView::PatternRowView(const PatternRowView& source, bool disabled)
    : BView(kRowFrame, "pattern row view", B_FOLLOW_LEFT_RIGHT, kRowFlags)
{
    // Loaded before it is disabled: a disabled knob keeps its value.
    Init(false);
    BMessage record;
    source.SaveToMessage(record);
    LoadFromMessage(record);
    if (disabled)
        SetChildrenEnabled(false);
}

PatternRowView::~PatternRowView() = default;

// Must run before a constructor touches a child, as the child pointers are null until here.
void PatternRowView::Init(bool disabled)
{
    fSideGrip = new SideGrip(BRect(0, 1, 12, 19), new BMessage(kMsgDragRow));
    fInstrumentButton = new DrumsetButton(kDrumsetButtonBounds.OffsetToCopy(14, 1), 0,
        new BMessage(kMsgPlayInstrument), false, true);
    fVelocityKnob = new Knob(BRect(115, 1, 132, 18), nullptr, new BMessage(kMsgSetVelocity), 0,
        B_WILL_DRAW, 127);
    const BRect b = Bounds();
    fStepGrid = new EditView(BRect(135, 0, b.right, b.bottom));
    AddChild(fSideGrip);
    AddChild(fInstrumentButton);
    AddChild(fVelocityKnob);
    AddChild(fStepGrid);
    if (disabled)
        SetChildrenEnabled(false);
}

void PatternRowView::SetChildrenEnabled(bool enabled)
{
    fSideGrip->SetEnabled(enabled);
    fInstrumentButton->SetEnabled(enabled);
    fVelocityKnob->SetEnabled(enabled);
    fStepGrid->SetEnabled(enabled);
}

void PatternRowView::AttachedToWindow()
{
    // A parent with its right edge at 507 gives a row 500 wide. Without a parent the view sits
    // directly in its window and takes the window's size.
    if (BView* parent = Parent())
        ResizeTo(parent->Bounds().right - 7, kHeight);
    else if (BWindow* window = Window())
        ResizeTo(window->Bounds().Width(), window->Bounds().Height());
    if (App* app = App::Get(); app != nullptr && app->Background() != nullptr)
        SetViewBitmap(app->Background(), B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
    BView::AttachedToWindow();
}

void PatternRowView::Draw(BRect updateRect)
{
    BView::Draw(updateRect);
    if (Parent() != nullptr)
        return;
    // The lifted look of a dragged row: lighter, lit top and left edges, a
    // dark bottom edge.
    const BRect b = Bounds();
    // With alpha 40 of 255 about 84 percent of the row still shows through; in plain copy mode the
    // fill would hide it.
    SetDrawingMode(B_OP_ALPHA);
    SetHighColor(255, 255, 255, 40);
    FillRect(b);
    SetHighColor(255, 255, 255, 100);
    StrokeLine(BPoint(b.right, b.top), BPoint(b.left, b.top));
    SetHighColor(255, 255, 255, 60);
    // StrokeLine with one point starts at the pen, where the line before ended. The edges
    // therefore depend on their order: top from right to left, left side downwards, then the
    // bottom.
    StrokeLine(BPoint(b.left, b.bottom));
    SetHighColor(0, 0, 0, 150);
    StrokeLine(BPoint(b.right, b.bottom));
}

void PatternRowView::SaveToMessage(BMessage& message) const
{
    message.AddInt8("key", fInstrumentButton->Key());
    message.AddInt8("velocity", static_cast<int8>(fVelocityKnob->Value()));
    fStepGrid->SaveToMessage(message);
}

void PatternRowView::LoadFromMessage(const BMessage& message)
{
    int8 key = 0;
    if (message.FindInt8("key", &key) == B_OK)
        fInstrumentButton->SetKey(key);
    int8 velocity = 0;
    // The cast undoes the narrowing in SaveToMessage: a velocity of 200 is stored as -56 and read
    // back as 200.
    if (message.FindInt8("velocity", &velocity) == B_OK)
        fVelocityKnob->SetValue(static_cast<uint8>(velocity));
    fStepGrid->LoadFromMessage(message);
}

int32 PatternRowView::RowIndex() const
{
    auto* mainView = dynamic_cast<PatternMainView*>(Parent());
    return mainView != nullptr ? mainView->IndexOf(this) : -1;
}

void PatternRowView::MessageReceived(BMessage* message)
{
    if (Parent() == nullptr) {
        BView::MessageReceived(message);
        return;
    }
    switch (message->what) {
        case kMsgSetKey: {
            int8 key = 0;
            if (message->FindInt8("key", &key) == B_OK)
                SetModelKey(key);
            break;
        }
        case kMsgSetVelocity: {
            int32 velocity = 0;
            if (message->FindInt32("be:value", &velocity) != B_OK)
                break;
            SetModelVelocity(velocity);
            // Ends the note without striking. With changes at 0, 100 and 200 ms the strike comes
            // once, at about 350 ms.
            Sound(*message, false);
            SchedulePreview();
            break;
        }
        case kMsgVelocityPreview: {
            fPreviewTimer.reset();
            BMessage strike(kMsgPlayInstrument);
            Sound(strike, true);
            break;
        }
        case kMsgPlayInstrument:
            Sound(*message, message->GetBool("be:value", false));
            break;
        default:
            BView::MessageReceived(message);
    }
}

// Assigning the new runner destroys the one before it, which stops its pending strike; the count
// of 1 makes the new one fire once.
void PatternRowView::SchedulePreview()
{
    BMessage preview(kMsgVelocityPreview);
    fPreviewTimer = std::make_unique<BMessageRunner>(BMessenger(this), &preview, kPreviewDelay, 1);
}

void PatternRowView::SetModelKey(int8 key)
{
    SongLock lock;
    if (!lock)
        return;
    // The index is looked up under the lock at each write, since rows can be reordered. Where
    // there is no row, the modified flag stays as it was.
    if (PatternRow* row = gSong->fPattern->ItemAt(RowIndex())) {
        row->fKey = key;
        gSong->fModified = true;
    }
}

void PatternRowView::SetModelVelocity(int32 velocity)
{
    SongLock lock;
    if (!lock)
        return;
    if (PatternRow* row = gSong->fPattern->ItemAt(RowIndex())) {
        row->fVelocity = static_cast<int8>(velocity & 0xff);
        gSong->fModified = true;
    }
}

void PatternRowView::Sound(const BMessage& message, bool strike)
{
    if (gMidiProducer == nullptr)
        return;
    int8 key = fInstrumentButton->Key();
    message.FindInt8("key", &key);
    const uchar velocity = static_cast<uchar>(fVelocityKnob->Value());
    const bigtime_t now = system_time();
    // The note off goes out first, with the same time stamp, so a repeated strike starts afresh
    // instead of adding to a sounding note.
    gMidiProducer->SprayNoteOff(kDrumChannel, static_cast<uchar>(key), velocity, now);
    if (strike)
        gMidiProducer->SprayNoteOn(kDrumChannel, static_cast<uchar>(key), velocity, now);
}
