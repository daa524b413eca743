/*
 * Wraps and draws the alert's text beside its stripe and picture. SetText() must run before there
 * is text to draw; it stores the lines and reports the height they need, and Draw() repeats the
 * same top and line height, so the two must change together.
 */
#include "AlertView.h"

#include <algorithm>
#include <cmath>

#include "AlertIcon.h"
#include "TextWrapper.h"

AlertView::AlertView(BRect frame, alert_type type)
    : BView(frame, "alert", B_FOLLOW_ALL, B_WILL_DRAW),
      fType(type)
{
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    SetLowColor(ViewColor());
    SetFontSize(kFontSize);
}

float AlertView::LineHeight() const
{
    font_height metrics;
    GetFontHeight(&metrics);
    return std::ceil(metrics.ascent + metrics.descent + metrics.leading);
}

float AlertView::SetText(const std::string& text, float width)
{
    BFont font;
    GetFont(&font);
    fLines = TextWrapper::Wrap(font, text, width);
    Invalidate();
    float textBottom = kTextTop + fLines.size() * LineHeight();
    float iconBottom = fType == B_EMPTY_ALERT ? 0 : kIconTop + AlertIcon::kSize;
    return std::max(textBottom, iconBottom);
}

void AlertView::Draw(BRect)
{
    BRect bounds = Bounds();
    SetHighColor(tint_color(ViewColor(), B_DARKEN_1_TINT));
    FillRect(BRect(0, 0, kStripeWidth - 1, bounds.bottom));

    AlertIcon::Draw(this, fType, BPoint(kIconLeft, kIconTop));

    font_height metrics;
    GetFontHeight(&metrics);
    SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
    SetDrawingMode(B_OP_OVER);
    // DrawString() places text by its baseline, hence the ascent below the top.
    float baseline = kTextTop + std::ceil(metrics.ascent);
    for (const std::string& line : fLines) {
        DrawString(line.c_str(), BPoint(kTextLeft, baseline));
        baseline += LineHeight();
    }
    SetDrawingMode(B_OP_COPY);
}
