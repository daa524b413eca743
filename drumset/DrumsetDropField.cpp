/*
 * Takes dropped instruments and passes their key to the parent view by way of the control's value.
 * Attaching records a normal and a highlighted picture, and Draw picks between them by whether the
 * value is zero. MouseMoved sets the value during a drag, and TakeDroppedInstrument borrows it for
 * the key, then clears it.
 */
#include "DrumsetDropField.h"

#include "App.h"
#include "Bitmap.h"
#include "Font.h"
#include "Instruments.h"
#include "MessageCodes.h"

namespace {

constexpr char kText[] = "Drop instrument here!";
constexpr BPoint kTextStart(6, 12);
constexpr BPoint kHighlightedTextStart(7, 13);
constexpr uint8 kShade = 80;

}   // namespace

DrumsetDropField::DrumsetDropField(BRect frame, const char*, BMessage* message,
    uint32 resizingMode, uint32 flags)
    : BControl(frame, nullptr, nullptr, message, resizingMode, flags)
{
}

DrumsetDropField::~DrumsetDropField() = default;

void DrumsetDropField::AttachedToWindow()
{
    BControl::AttachedToWindow();
    // Recording needs the view attached to a window, so the pictures are made here and not in the
    // constructor.
    RecordPictures();
    if (Parent() != nullptr)
        SetTarget(Parent());
}

void DrumsetDropField::RecordPictures()
{
    std::unique_ptr<BBitmap> field(App::FetchResourceBitmap("dropfield"));
    BFont font;
    font.SetFamilyAndStyle("Swis721 BT", "Roman");
    font.SetSize(8);
    SetFont(&font, B_FONT_ALL);
    SetLowColor(66, 99, 132);
    SetHighColor(210, 220, 230);

    fNormal = std::make_unique<BPicture>();
    BeginPicture(fNormal.get());
    if (field != nullptr)
        DrawBitmap(field.get(), B_ORIGIN);
    DrawString(kText, kTextStart);
    EndPicture();

    fHighlighted = std::make_unique<BPicture>();
    BeginPicture(fHighlighted.get());
    if (field != nullptr)
        DrawBitmap(field.get(), B_ORIGIN);
    // The shade has alpha 80 of 255 and needs alpha drawing to darken the field; in copy mode it
    // would cover the bitmap.
    SetDrawingMode(B_OP_ALPHA);
    SetHighColor(0, 0, 0, kShade);
    FillRect(Bounds().InsetByCopy(1, 1));
    SetHighColor(255, 255, 255);
    DrawString(kText, kHighlightedTextStart);
    EndPicture();
}

void DrumsetDropField::Draw(BRect)
{
    DrawPicture(Value() != 0 ? fHighlighted.get() : fNormal.get(), B_ORIGIN);
}

void DrumsetDropField::MouseMoved(BPoint, uint32 transit, const BMessage* dragMessage)
{
    // Other drags, and moves without one, leave the value alone.
    if (dragMessage == nullptr || dragMessage->what != kMsgInstrument)
        return;
    SetValue(transit == B_ENTERED_VIEW || transit == B_INSIDE_VIEW ? 1 : 0);
}

void DrumsetDropField::MessageReceived(BMessage* message)
{
    if (message->what == kMsgInstrument)
        TakeDroppedInstrument(message);
}

void DrumsetDropField::TakeDroppedInstrument(const BMessage* drop)
{
    int8 key = 0;
    // Only an instrument makes a row: a drag without a key, or with one
    // that names none, is let fall.
    if (drop->FindInt8("key", &key) == B_OK && key >= kFirstInstrumentKey
        && key <= kLastInstrumentKey) {
        // BControl's Invoke, which InvokeNotify calls, puts the current value into "be:value". A
        // drop of key 40 therefore arrives at the parent as 40, though the model message never
        // names a key.
        SetValue(key);
        InvokeNotify(Message(), B_CONTROL_INVOKED);
    }
    // Also runs for a refused drop, so the highlight left by the drag goes out either way.
    SetValue(0);
}
