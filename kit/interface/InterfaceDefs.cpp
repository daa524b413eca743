/*
 * Answers the fixed system colours and lightens or darkens a colour by a tint. Neither function
 * keeps state, so both can be called from any thread, and the result of ui_color() can be passed
 * straight to tint_color().
 */
#include "InterfaceDefs.h"

#include <algorithm>
#include <cmath>

rgb_color ui_color(color_which which)
{
    // There is no default case, so compilers that check enum switches can point out a colour added
    // without a value here.
    switch (which) {
        case B_PANEL_BACKGROUND_COLOR: return {216, 216, 216, 255};
        case B_MENU_BACKGROUND_COLOR: return {219, 219, 219, 255};
        case B_MENU_SELECTION_BACKGROUND_COLOR: return {152, 152, 152, 255};
        case B_MENU_ITEM_TEXT_COLOR: return {0, 0, 0, 255};
        case B_MENU_SELECTED_ITEM_TEXT_COLOR: return {0, 0, 0, 255};
        case B_WINDOW_TAB_COLOR: return {255, 203, 0, 255};
        case B_KEYBOARD_NAVIGATION_COLOR: return {0, 0, 229, 255};
        case B_NAVIGATION_BASE_COLOR: return {0, 0, 229, 255};
        case B_DESKTOP_COLOR: return {51, 102, 152, 255};
        case B_PANEL_TEXT_COLOR: return {0, 0, 0, 255};
        case B_CONTROL_BACKGROUND_COLOR: return {245, 245, 245, 255};
        case B_CONTROL_TEXT_COLOR: return {0, 0, 0, 255};
        case B_CONTROL_BORDER_COLOR: return {0, 0, 0, 255};
        case B_CONTROL_HIGHLIGHT_COLOR: return {115, 120, 184, 255};
        case B_DOCUMENT_BACKGROUND_COLOR: return {255, 255, 255, 255};
        case B_DOCUMENT_TEXT_COLOR: return {0, 0, 0, 255};
        case B_SHINE_COLOR: return {255, 255, 255, 255};
        case B_SHADOW_COLOR: return {0, 0, 0, 255};
        case B_TOOL_TIP_BACKGROUND_COLOR: return {255, 255, 200, 255};
        case B_TOOL_TIP_TEXT_COLOR: return {0, 0, 0, 255};
        case B_SUCCESS_COLOR: return {0, 255, 0, 255};
        case B_FAILURE_COLOR: return {255, 0, 0, 255};
    }
    return {0, 0, 0, 255};
}

rgb_color tint_color(rgb_color color, float tint)
{
    // NaN would pass through the clamp and has no meaningful rounding; infinities also leave the
    // colour unchanged.
    if (!std::isfinite(tint))
        return color;
    double t = std::clamp(static_cast<double>(tint), 0.0, 2.0);
    auto apply = [t](uint8 c) {
        // Below 1 the distance to white shrinks; above 1 the colour fades
        // to black, reaching it at 2.
        double v = t <= 1 ? 255 - (255 - c) * t : c * (2 - t);
        // Rounds to nearest: 216 at tint 0.590 is 255 - 39 * 0.590 = 231.99, giving 232 where a
        // plain cast would give 231. At 1.147 it is 216 * 0.853 = 184.2, giving 184.
        return static_cast<uint8>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    return {apply(color.red), apply(color.green), apply(color.blue), color.alpha};
}
