#include "DisplayButton.h"

#include "App.h"
#include "Bitmap.h"
#include "Font.h"
#include "Knob.h"
#include "MessageCodes.h"
#include "ScopedLock.h"

namespace {

const BPoint kLabelBaseline(0, 6);
const BPoint kDisplayOrigin(0, 7);
const BPoint kKnobOrigin(35, 7);
constexpr int32 kKnobMaximum = 127;
constexpr rgb_color kLabelColor = {80, 80, 80, 255};
constexpr rgb_color kLabelLowColor = {247, 247, 247, 255};

}   // namespace

DisplayButton::DisplayButton(BRect frame, const char* name, const char* label, BMessage* message)
    : BControl(frame, name, label, message, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      fDisplayImage(App::FetchResourceBitmap("display"))
{
    BRect bounds = fDisplayImage != nullptr ? fDisplayImage->Bounds() : BRect(0, 0, 32, 17);
    fOffscreen = std::make_unique<BBitmap>(bounds, B_RGBA32, true);
    fOffscreenView = new BView(bounds, nullptr, 0, 0);
    if (ScopedLock hold(fOffscreen.get()); hold) {
        fOffscreen->AddChild(fOffscreenView);
        EraseDisplay();
    }

    // The knob's frame runs to the far corner of the frame as given; only
    // its part inside the control (the picture and a pixel more) is seen.
    fKnob = new Knob(BRect(kKnobOrigin, frame.RightBottom()), nullptr, new BMessage(kMsgVolume),
        0, B_WILL_DRAW, kKnobMaximum);
    AddChild(fKnob);
}

DisplayButton::~DisplayButton() = default;

void DisplayButton::EraseDisplay()
{
    // Copying, not blending, replaces the last value completely, also in
    // the picture's rounded corners, and keeps the picture's own alpha, so
    // that the corners blend with the background when the window is drawn.
    fOffscreenView->SetDrawingMode(B_OP_COPY);
    if (fDisplayImage != nullptr)
        fOffscreenView->DrawBitmap(fDisplayImage.get(), B_ORIGIN);
    fOffscreenView->SetDrawingMode(B_OP_ALPHA);
}

void DisplayButton::MessageReceived(BMessage* message)
{
    if (message->what == kMsgVolume) {
        SetValue(message->GetInt32("be:value", 0));
        return;
    }
    BControl::MessageReceived(message);
}

void DisplayButton::AttachedToWindow()
{
    BControl::AttachedToWindow();
    SetViewColor(B_TRANSPARENT_COLOR);
}

void DisplayButton::SetValue(int32 value)
{
    if (value == Value())
        return;
    fKnob->SetValue(value);
    BControl::SetValue(fKnob->Value());
    Invoke();
}

void DisplayButton::Draw(BRect updateRect)
{
    BFont font;
    font.SetFamilyAndStyle("Swis721 BT", "Roman");
    font.SetSize(7);
    SetFont(&font, B_FONT_ALL);
    SetHighColor(kLabelColor);
    SetLowColor(kLabelLowColor);
    // Copied, the label's antialiased edges are mixed with the light low
    // colour, which matches the toolbar it sits on.
    SetDrawingMode(B_OP_COPY);
    if (const char* label = Label())
        DrawString(label, kLabelBaseline);

    SetDrawingMode(B_OP_ALPHA);
    if (ScopedLock hold(fOffscreen.get()); hold)
        DrawBitmap(fOffscreen.get(), kDisplayOrigin);
    BControl::Draw(updateRect);
}
