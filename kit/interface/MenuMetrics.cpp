/*
 * Turns a font's height and size into whole-pixel menu sizes and places text baselines within
 * rows.
 */
#include "MenuMetrics.h"

#include <cmath>

MenuMetrics::MenuMetrics(const BFont& font)
{
    font_height height;
    font.GetHeight(&height);
    ascent = std::ceil(height.ascent);
    descent = std::ceil(height.descent);
    textHeight = ascent + descent;
    float em = font.Size();

    barHeight = textHeight + 9;
    titlePadding = std::round(em * 0.8f);
    barStart = 2;

    border = 1;
    verticalPadding = 2;
    itemHeight = textHeight + 7;
    separatorHeight = std::round(itemHeight / 2);
    labelLeft = std::round(em * 1.6f);
    shortcutGap = std::round(em * 2.4f);
    rightPadding = std::round(em * 1.0f);
    arrowWidth = std::round(em * 1.2f);
    minimumWidth = std::round(em * 8);
}

float MenuMetrics::Baseline(float top, float height) const
{
    // With height 20, textHeight 13 and ascent 10, floor(3.5) + 10 puts the baseline 13 below top.
    return top + std::floor((height - textHeight) / 2) + ascent;
}
