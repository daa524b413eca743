#pragma once
// Draws the items of an open menu in its window (see MenuWindow).

#include <vector>

#include "MenuRenderer.h"
#include "View.h"

class MenuItemsView : public BView {
public:
    explicit MenuItemsView(BRect frame);
    ~MenuItemsView() override;

    void Draw(BRect updateRect) override;

    void SetItems(std::vector<MenuItemLook> items, const BFont& font);
    void SetSelected(int32 index);
    int32 Selected() const { return fSelected; }

private:
    void InvalidateItem(int32 index);

    std::vector<MenuItemLook> fItems;
    int32 fSelected = -1;
};
