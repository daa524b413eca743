#pragma once
// A coloured tile that can be dragged: pressing it and moving the pointer
// starts a drag of a 'demo' message (its colour) with a translucent image
// of the tile, built in an off-screen bitmap. It lights while the pointer
// is over it.

#include "View.h"

class BBitmap;

inline constexpr uint32 kDemoDrag = 'demo';

class DragSourceView : public BView {
public:
    DragSourceView(BRect frame, rgb_color color);

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    void MessageReceived(BMessage* message) override;

private:
    BBitmap* MakeImage() const;

    rgb_color fColor;
    bool fPressed = false;
    bool fHover = false;
    int32 fDelivered = 0;
};
