#pragma once
// Takes 'demo' drops: it lights while a drag passes over it, shows the
// dropped colour where it was dropped, and answers the drag's source.

#include "View.h"

class DropView : public BView {
public:
    explicit DropView(BRect frame);

    void Draw(BRect updateRect) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    void MessageReceived(BMessage* message) override;

    int32 Drops() const { return fDrops; }

private:
    bool fHighlighted = false;
    bool fHasDrop = false;
    rgb_color fDropped = {0, 0, 0, 255};
    BPoint fWhere;
    int32 fDrops = 0;
};
