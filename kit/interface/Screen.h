#pragma once
// A screen of the desktop: the main one (the first), or the one that shows
// most of a window.

#include "GraphicsDefs.h"
#include "Rect.h"
#include "SupportDefs.h"

class BWindow;

struct screen_id {
    int32 id;
};

inline constexpr screen_id B_MAIN_SCREEN_ID = {0};

class BScreen {
public:
    explicit BScreen(screen_id id = B_MAIN_SCREEN_ID);
    explicit BScreen(BWindow* window);

    bool IsValid() const { return fValid; }
    status_t SetToNext();
    screen_id ID() const { return fId; }
    BRect Frame() const;
    color_space ColorSpace() const { return B_RGB32; }
    rgb_color DesktopColor() const;

private:
    screen_id fId;
    bool fValid = false;
};
