/*
 * Sets mode, colour and a 10-point plain font on each call, so callers need no setup.
 */
#include "StatusText.h"

#include "Font.h"
#include "View.h"

void DrawStatusText(BView* view, const char* text, BPoint baseline)
{
    view->SetDrawingMode(B_OP_OVER);
    view->SetHighColor(240, 244, 252);
    BFont font(be_plain_font);
    font.SetSize(10);
    view->SetFont(&font);
    view->DrawString(text, baseline);
    view->SetDrawingMode(B_OP_COPY);
}
