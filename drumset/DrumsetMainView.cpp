/*
 * Fills itself with the palette buttons once it is in its window, and tiles the background if the
 * application has one by then.
 */
#include "DrumsetMainView.h"

#include "App.h"
#include "DrumsetButton.h"
#include "Instruments.h"
#include "MessageCodes.h"
#include "Window.h"

DrumsetMainView::DrumsetMainView(BRect frame)
    : BView(frame, "main", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
{
}

void DrumsetMainView::AttachedToWindow()
{
    BView::AttachedToWindow();
    AddButtons();
    if (App* app = App::Get(); app != nullptr && app->Background() != nullptr)
        SetViewBitmap(app->Background(), B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
}

void DrumsetMainView::AddButtons()
{
    // Ascending order matters: the window places child i by its index alone, in column i / rows
    // and row i % rows.
    for (int32 key = kFirstInstrumentKey; key <= kLastPaletteKey; ++key) {
        AddChild(new DrumsetButton(kDrumsetButtonBounds, key, new BMessage(kMsgPlayInstrument),
            true, false));
    }
}

void DrumsetMainView::MouseDown(BPoint where)
{
    Window()->Activate();
    BView::MouseDown(where);
}
