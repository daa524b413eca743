/*
 * Lays out and draws a row of menu titles and turns clicks and key presses into calls on the
 * tracker that opens the menus. LayoutTitles stores a frame in each item; Draw paints from those
 * frames and TitleAt tests clicks against them, so they must be renewed whenever the items change.
 * The highlighted title is kept in fSelectedTitle, with -1 for none. Attaching sets the width and
 * may make this the window's key menu bar, which detaching undoes.
 */
#include "MenuBar.h"

#include <cctype>
#include <cmath>

#include "Keys.h"
#include "MenuItem.h"
#include "MenuMetrics.h"
#include "MenuRenderer.h"
#include "MenuTracker.h"
#include "Window.h"

namespace {

// Does a resizing mode tie the view's left edge to its parent's left and its
// right edge to its parent's right?
bool FollowsLeftAndRight(uint32 mode)
{
    // The low four bits describe the left edge, the next four the right. 0x21 and 0x20 both pass,
    // as a left value of 0 counts like 1; 0x11 fails on the right.
    uint32 left = mode & 0x0f;
    uint32 right = (mode >> 4) & 0x0f;
    return (left == 1 || left == 0) && right == 2;
}

}   // namespace

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
    bool resizeToFit)
    : BMenu(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout),
      fRootTracker(std::make_unique<MenuTracker>(this)),
      fResizeToFit(resizeToFit)
{
    SetViewColor(MenuRenderer::Background());
    if (fResizeToFit) {
        BFont font;
        GetFont(&font);
        // ResizeTo takes the distance between the first and last pixel, one less than the number
        // of pixels.
        ResizeTo(Frame().Width(), MenuMetrics(font).barHeight - 1);
    }
}

BMenuBar::~BMenuBar()
{
    // The tracker was made with a pointer to this bar, so it goes before ~BMenu takes the items
    // apart.
    fRootTracker.reset();
}

void BMenuBar::AttachedToWindow()
{
    BWindow* window = Window();
    if (fResizeToFit) {
        BRect parent = Parent() != nullptr ? Parent()->Bounds() : window->Bounds();
        // Both cases give a last-pixel distance: a parent whose right is 399 and a bar starting at
        // 0 give 399, which is 400 pixels.
        float width = FollowsLeftAndRight(ResizingMode()) ? parent.right - Frame().left
                                                          : TitlesWidth() - 1;
        ResizeTo(std::max(width, 0.0f), Bounds().Height());
    }
    if (window->KeyMenuBar() == nullptr)
        window->SetKeyMenuBar(this);
    LayoutTitles();
    BMenu::AttachedToWindow();
}

void BMenuBar::DetachedFromWindow()
{
    fRootTracker->Detach();
    BWindow* window = Window();
    // Another bar may hold the role, so it is cleared only when it is this one's.
    if (window != nullptr && window->KeyMenuBar() == this)
        window->SetKeyMenuBar(nullptr);
    BMenu::DetachedFromWindow();
}

void BMenuBar::Draw(BRect)
{
    BFont font;
    GetFont(&font);
    MenuMetrics metrics(font);
    MenuRenderer::DrawBar(this, Bounds());
    for (int32 i = 0; i < CountItems(); i++) {
        BMenuItem* item = ItemAt(i);
        MenuRenderer::DrawTitle(this, metrics, item->Label(), item->Frame(), item->IsEnabled(),
            i == fSelectedTitle);
    }
}

void BMenuBar::MouseDown(BPoint where)
{
    int32 index = TitleAt(where);
    // While a menu is open, a press that reaches the bar is ignored here.
    if (index < 0 || fRootTracker->IsOpen())
        return;
    uint32 buttons = B_PRIMARY_MOUSE_BUTTON;
    // Without a current message, or without the field, the press counts as the primary button.
    if (BMessage* current = Window()->CurrentMessage())
        buttons = static_cast<uint32>(current->GetInt32("buttons", B_PRIMARY_MOUSE_BUTTON));
    fRootTracker->OpenTitle(index, buttons);
}

void BMenuBar::WindowActivated(bool active)
{
    if (!active)
        fRootTracker->Close();
    BMenu::WindowActivated(active);
}

void BMenuBar::FrameResized(float newWidth, float newHeight)
{
    Invalidate();
    BMenu::FrameResized(newWidth, newHeight);
}

int32 BMenuBar::TitleAt(BPoint where) const
{
    for (int32 i = 0; i < CountItems(); i++)
        if (ItemAt(i)->Frame().Contains(where))
            return i;
    return -1;
}

bool BMenuBar::IsTracking() const
{
    return fRootTracker->IsOpen();
}

bool BMenuBar::InvokeShortcut(BMessage* keyDown)
{
    uint32 modifiers = static_cast<uint32>(keyDown->GetInt32("modifiers", 0));
    if ((modifiers & B_COMMAND_KEY) == 0)
        return false;
    // Tested before the shortcuts and reported as taken whatever the tracker does with it.
    if (static_cast<uint32>(keyDown->GetInt32("key", 0)) == B_ESCAPE_KEY) {
        fRootTracker->OpenFromKeyboard();
        return true;
    }
    // MatchesShortcut expects the key in lower case. A missing character becomes 0, which matches
    // no item.
    uint32 key = static_cast<uint32>(std::tolower(keyDown->GetInt32("raw_char", 0)));
    BMenuItem* item = FindShortcut(key, modifiers);
    if (item == nullptr)
        return false;
    // The result is not passed on: a matching item takes the key even if it has no message to
    // send.
    item->Invoke();
    return true;
}

void BMenuBar::ItemsChanged()
{
    // The new frames are in place before the base class tells the tracker of the change.
    LayoutTitles();
    Invalidate();
    BMenu::ItemsChanged();
}

void BMenuBar::LayoutTitles()
{
    BFont font;
    GetFont(&font);
    MenuMetrics metrics(font);
    float x = metrics.barStart;
    float bottom = Bounds().bottom;
    for (int32 i = 0; i < CountItems(); i++) {
        BMenuItem* item = ItemAt(i);
        // With a barStart of 4, padding of 8 and a label 30.2 wide, the title is 31 + 16 = 47
        // wide, spans x 4 to 50, and the next starts at 51. TitlesWidth repeats this sum and must
        // change with it.
        float width = std::ceil(font.StringWidth(item->Label())) + 2 * metrics.titlePadding;
        item->fFrame = BRect(x, 0, x + width - 1, bottom);
        x += width;
    }
}

float BMenuBar::TitlesWidth() const
{
    BFont font;
    GetFont(&font);
    MenuMetrics metrics(font);
    // The margin before the first title is repeated after the last.
    float width = metrics.barStart * 2;
    for (int32 i = 0; i < CountItems(); i++)
        width += std::ceil(font.StringWidth(ItemAt(i)->Label())) + 2 * metrics.titlePadding;
    return width;
}

void BMenuBar::SelectTitle(int32 index)
{
    if (index == fSelectedTitle)
        return;
    fSelectedTitle = index;
    Invalidate();
}
