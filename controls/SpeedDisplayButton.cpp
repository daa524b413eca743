#include "SpeedDisplayButton.h"

#include <string>

#include "Bitmap.h"
#include "Font.h"
#include "Knob.h"
#include "ScopedLock.h"

namespace {

constexpr float kTextInsetX = 2;
constexpr float kTextInsetY = 3;
constexpr float kBaseline = 14;
constexpr rgb_color kInk = {0, 0, 0, 140};

}   // namespace

SpeedDisplayButton::SpeedDisplayButton(BRect frame, const char* name, BMessage* message)
    : DisplayButton(frame, name, "Speed", message)
{
    if (ScopedLock hold(Offscreen()); hold) {
        BFont font;
        font.SetFamilyAndStyle("Swis721 BT", "Bold");
        font.SetSize(14);
        OffscreenView()->SetFont(&font, B_FONT_ALL);
    }

    // The knob starts at 0..127; raising the minimum first pulls the value
    // up to it, then the maximum can grow. Not attached yet, the reports of
    // these changes reach nobody.
    Knob* knob = ValueKnob();
    knob->SetMinimum(kMinimum);
    knob->SetValue(knob->Value());
    SetValue(knob->Value());
    knob->SetMaximum(kMaximum);
    knob->SetValue(knob->Value());
    SetValue(knob->Value());
}

SpeedDisplayButton::~SpeedDisplayButton() = default;

void SpeedDisplayButton::Draw(BRect updateRect)
{
    if (ScopedLock hold(Offscreen()); hold) {
        EraseDisplay();
        BView* view = OffscreenView();
        view->SetHighColor(kInk);
        BRect box = Offscreen()->Bounds().InsetByCopy(kTextInsetX, kTextInsetY);
        std::string text = std::to_string(Value());
        view->DrawString(text.c_str(), BPoint(box.right - view->StringWidth(text.c_str()), kBaseline));
        view->Flush();
    }
    DisplayButton::Draw(updateRect);
}
