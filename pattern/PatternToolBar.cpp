/*
 * Fills the toolbar with its controls once it is attached to a window, placing the mode selectors
 * from the right edge according to the number of mouse buttons. Until then SetEnabled finds no
 * controls and changes nothing.
 */
#include "PatternToolBar.h"

#include <algorithm>
#include <memory>

#include "App.h"
#include "Bitmap.h"
#include "Control.h"
#include "Input.h"
#include "MessageCodes.h"
#include "MouseButton.h"
#include "PatternNrButton.h"
#include "PatternTrashButton.h"
#include "PlayButton.h"

PatternToolBar::PatternToolBar(BRect frame)
    : BView(frame, "toolbar", 0, B_WILL_DRAW | B_DRAW_ON_CHILDREN)
{
}

PatternToolBar::~PatternToolBar() = default;

void PatternToolBar::MessageReceived(BMessage* message)
{
    BView::MessageReceived(message);
}

void PatternToolBar::AttachedToWindow()
{
    std::unique_ptr<BBitmap> background(App::FetchResourceBitmap("toolbar_hg"));
    if (background != nullptr)
        SetViewBitmap(background.get(), B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
    SetViewColor(B_TRANSPARENT_COLOR);
    SetLowColor(210, 210, 210);

    AddChild(new PlayButton(BRect(140, 0, 164, 25), "play", PlayButton::kPatternKind));
    AddChild(new PatternNrButton(BRect(250, 4, 452, 21), new BMessage(kMsgPatternNumber)));
    AddChild(new PatternTrashButton(BRect(456, 4, 475, 24), new BMessage(kMsgTrashPattern)));
    AddSelectors();
}

void PatternToolBar::AddSelectors()
{
    int32 buttons = 3;
    if (get_mouse_type(&buttons) != B_OK)
        buttons = 3;
    const float r = Bounds().right;
    // A mouse with more buttons is offered its first three.
    const int32 count = std::min(std::max(buttons, int32(1)), kMaxSelectors);
    // Counts from the right: with r = 500 the frames start at 461, 423 and 385 and get the numbers
    // 3, 2 and 1. With two buttons, entry 2 holds number 2, entry 1 holds number 1 and entry 0
    // stays null.
    for (int32 i = 0; i < count; i++) {
        const BRect frame(r - 39 - 38 * i, 1, r - 5 - 38 * i, 25);
        auto* selector = new MouseButton(frame, count - i, new BMessage(kMsgMouseButtonMode));
        fSelectors[2 - i] = selector;
        AddChild(selector);
    }
}

void PatternToolBar::SetEnabled(bool enabled)
{
    // The controls are found by view name, so these strings must match the names the controls
    // carry; one that is not found is skipped.
    for (const char* name : {"play", "patternnrbutton", "patterntrashbutton"})
        if (auto* control = dynamic_cast<BControl*>(FindView(name)))
            control->SetEnabled(enabled);
}
