#pragma once
// The sizes menus are laid out with, derived from the font their items are
// written in, so that a larger font gives larger menus.

#include "Font.h"

struct MenuMetrics {
    explicit MenuMetrics(const BFont& font);

    float ascent;
    float descent;
    float textHeight;        // ascent + descent, whole pixels

    // Menu bars.
    float barHeight;         // of the whole bar, in pixels
    float titlePadding;      // left and right of a title's text
    float barStart;          // the first title's left edge

    // Menus in a column.
    float border;            // the frame around the items
    float verticalPadding;   // between the frame and the first and last item
    float itemHeight;
    float separatorHeight;
    float labelLeft;         // the label's left edge (room for the mark before it)
    float shortcutGap;       // the least room between label and shortcut
    float rightPadding;      // after the shortcut
    float arrowWidth;        // the column of submenu arrows, where there are any
    float minimumWidth;

    // The baseline of text centred in a band that starts at `top`.
    float Baseline(float top, float height) const;
};
