#pragma once
// The 32 x 32 pictures of the alert kinds, drawn with a view's own drawing
// calls so that they need no stored bitmap: a red octagonal stop sign with
// a white bar, a blue disc with a white "i", a yellow warning triangle with
// a black "!", and a lit yellow bulb for an idea. The empty kind draws
// nothing.

#include "Alert.h"
#include "Point.h"

class BView;

class AlertIcon {
public:
    static constexpr float kSize = 32;

    // Draws the picture with its left-top corner at `leftTop`, leaving the
    // view's drawing state as it was.
    static void Draw(BView* view, alert_type type, BPoint leftTop);

private:
    static void DrawStop(BView* view, BPoint at);
    static void DrawInfo(BView* view, BPoint at);
    static void DrawWarning(BView* view, BPoint at);
    static void DrawIdea(BView* view, BPoint at);
    static void DrawShadow(BView* view, const BPoint* points, int32 count);
};
