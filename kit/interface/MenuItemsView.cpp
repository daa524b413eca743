/*
 * Paints a copy of a menu's items and redraws only the rows a change of highlight touches.
 * SetItems replaces the copy, clears the highlight and redraws everything; SetSelected then moves
 * the highlight by index.
 */
#include "MenuItemsView.h"

MenuItemsView::MenuItemsView(BRect frame)
    : BView(frame, "menu items", B_FOLLOW_ALL, B_WILL_DRAW)
{
    SetViewColor(MenuRenderer::Background());
}

MenuItemsView::~MenuItemsView() = default;

void MenuItemsView::Draw(BRect)
{
    BFont font;
    GetFont(&font);
    MenuMetrics metrics(font);
    MenuRenderer::DrawMenuFrame(this, Bounds());
    for (size_t i = 0; i < fItems.size(); i++)
        MenuRenderer::DrawItem(this, metrics, fItems[i], static_cast<int32>(i) == fSelected);
}

void MenuItemsView::SetItems(std::vector<MenuItemLook> items, const BFont& font)
{
    fItems = std::move(items);
    fSelected = -1;
    SetFont(&font);
    Invalidate();
}

void MenuItemsView::SetSelected(int32 index)
{
    if (index < 0 || index >= static_cast<int32>(fItems.size()))
        index = -1;
    if (index == fSelected)
        return;
    // InvalidateItem ignores -1, so moving to or from no highlight needs no special case.
    InvalidateItem(fSelected);
    fSelected = index;
    InvalidateItem(fSelected);
}

void MenuItemsView::InvalidateItem(int32 index)
{
    if (index >= 0 && index < static_cast<int32>(fItems.size()))
        Invalidate(fItems[static_cast<size_t>(index)].frame);
}
