/*
 * Keeps a copy of one string and repaints it whenever it is replaced.
 */
#include "ResultLine.h"

#include "InterfaceDefs.h"

ResultLine::ResultLine(BRect frame, const char* name, const std::string& text)
    : BView(frame, name, B_FOLLOW_ALL, B_WILL_DRAW),
      fText(text)
{
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    // Must follow SetViewColor, whose colour it reads back.
    SetLowColor(ViewColor());
    SetFontSize(12);
}

void ResultLine::SetText(const std::string& text)
{
    fText = text;
    Invalidate();
}

void ResultLine::Draw(BRect)
{
    SetHighColor(0, 0, 0);
    // The 16 places the base line, not the top.
    DrawString(fText.c_str(), BPoint(10, 16));
}
