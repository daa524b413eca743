/*
 * Paints the alert pictures from filled shapes laid over one another, back to front. Draw() picks
 * the picture and brackets it with a saved view state, so the helpers change colours, modes and
 * pen size freely. Each helper starts with a translucent shadow or glow, then puts a dark shape
 * under a slightly smaller bright one, which leaves a rim, and ends with the details. Coordinates
 * are offsets from the picture's left-top corner.
 */
#include "AlertIcon.h"

#include <vector>

#include "View.h"

namespace {

// The eight corners of an octagon inscribed in a square of side `size`
// with its left-top at `at`, each corner cut by `cut`.
std::vector<BPoint> Octagon(BPoint at, float size, float cut)
{
    // The points run clockwise from the left end of the top edge, and DrawStop() relies on these
    // indices. At (0.5, 0.5) with size 30 and cut 9 the first three are (9.5, 0.5), (21.5, 0.5)
    // and (30.5, 9.5).
    float l = at.x, t = at.y, r = at.x + size, b = at.y + size;
    return {BPoint(l + cut, t), BPoint(r - cut, t), BPoint(r, t + cut), BPoint(r, b - cut),
        BPoint(r - cut, b), BPoint(l + cut, b), BPoint(l, b - cut), BPoint(l, t + cut)};
}

std::vector<BPoint> Offset(std::vector<BPoint> points, float dx, float dy)
{
    for (BPoint& point : points)
        point += BPoint(dx, dy);
    return points;
}

}   // namespace

void AlertIcon::Draw(BView* view, alert_type type, BPoint leftTop)
{
    if (type == B_EMPTY_ALERT)
        return;
    // The helpers leave their last colour and blending mode set; PopState() undoes that.
    view->PushState();
    switch (type) {
        case B_STOP_ALERT:
            DrawStop(view, leftTop);
            break;
        case B_WARNING_ALERT:
            DrawWarning(view, leftTop);
            break;
        case B_IDEA_ALERT:
            DrawIdea(view, leftTop);
            break;
        case B_INFO_ALERT:
        // A kind not listed here gets the info picture.
        default:
            DrawInfo(view, leftTop);
            break;
    }
    view->PopState();
}

void AlertIcon::DrawShadow(BView* view, const BPoint* points, int32 count)
{
    // The alpha of 60 out of 255 darkens what lies beneath by about a quarter. Copy mode is
    // restored so that the shapes drawn next are opaque; the caller must draw the shadow before
    // them.
    view->SetDrawingMode(B_OP_ALPHA);
    view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_OVERLAY);
    view->SetHighColor(0, 0, 0, 60);
    view->FillPolygon(points, count);
    view->SetDrawingMode(B_OP_COPY);
}

void AlertIcon::DrawStop(BView* view, BPoint at)
{
    // All four octagons share the centre (15.5, 15.5) and a cut of 0.3 times their size, so the
    // bands between them are even: 30 against 28 leaves a rim one unit wide. Change a size and its
    // cut and offset must follow.
    std::vector<BPoint> outer = Octagon(at + BPoint(0.5f, 0.5f), 30, 9);
    std::vector<BPoint> shadow = Offset(outer, 1.5f, 1.5f);
    DrawShadow(view, shadow.data(), static_cast<int32>(shadow.size()));

    view->SetHighColor(120, 8, 8);
    view->FillPolygon(outer.data(), static_cast<int32>(outer.size()));
    std::vector<BPoint> body = Octagon(at + BPoint(1.5f, 1.5f), 28, 8.4f);
    view->SetHighColor(214, 32, 28);
    view->FillPolygon(body.data(), static_cast<int32>(body.size()));
    // A lighter upper half gives the sign its sheen.
    std::vector<BPoint> upper = Octagon(at + BPoint(2.5f, 2.5f), 26, 7.8f);
    float middle = at.y + 15;
    // Takes the corners above the middle, from the left edge (7) over the top (0, 1) to the right
    // edge (2), then closes the shape straight across at y 15.
    BPoint sheen[6] = {upper[7], upper[0], upper[1], upper[2], BPoint(upper[2].x, middle),
        BPoint(upper[7].x, middle)};
    view->SetDrawingMode(B_OP_ALPHA);
    view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_OVERLAY);
    view->SetHighColor(255, 255, 255, 40);
    view->FillPolygon(sheen, 6);
    view->SetDrawingMode(B_OP_COPY);

    std::vector<BPoint> ring = Octagon(at + BPoint(3.5f, 3.5f), 24, 7.2f);
    view->SetHighColor(255, 255, 255);
    view->SetPenSize(1.6f);
    view->StrokePolygon(ring.data(), static_cast<int32>(ring.size()));
    view->SetPenSize(1);
    view->FillRoundRect(BRect(at.x + 8, at.y + 13, at.x + 23, at.y + 18), 1.5f, 1.5f);
}

void AlertIcon::DrawInfo(BView* view, BPoint at)
{
    BPoint center = at + BPoint(15.5f, 15.5f);
    view->SetDrawingMode(B_OP_ALPHA);
    view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_OVERLAY);
    view->SetHighColor(0, 0, 0, 60);
    view->FillEllipse(center + BPoint(1.5f, 1.5f), 15, 15);
    view->SetDrawingMode(B_OP_COPY);

    view->SetHighColor(16, 56, 132);
    view->FillEllipse(center, 15, 15);
    view->SetHighColor(36, 104, 204);
    view->FillEllipse(center, 14, 14);
    view->SetDrawingMode(B_OP_ALPHA);
    view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_OVERLAY);
    view->SetHighColor(255, 255, 255, 55);
    // Raised by 6 with radii 10 and 7, the highlight stays inside the blue disc of radius 14.
    view->FillEllipse(center + BPoint(0, -6), 10, 7);
    view->SetDrawingMode(B_OP_COPY);

    view->SetHighColor(255, 255, 255);
    // BRect edges are inclusive pixels, so the stem from 14 to 17 is four wide and centred on 16,
    // as are the dot and the foot.
    view->FillEllipse(BPoint(at.x + 16, at.y + 8.5f), 2.4f, 2.4f);
    view->FillRect(BRect(at.x + 14, at.y + 13, at.x + 17, at.y + 23));
    view->FillRect(BRect(at.x + 12, at.y + 13, at.x + 13, at.y + 14));
    view->FillRect(BRect(at.x + 12, at.y + 23, at.x + 19, at.y + 24));
}

void AlertIcon::DrawWarning(BView* view, BPoint at)
{
    BPoint corners[3] = {BPoint(at.x + 15.5f, at.y + 1), BPoint(at.x + 30.5f, at.y + 29),
        BPoint(at.x + 0.5f, at.y + 29)};
    BPoint shadow[3] = {corners[0] + BPoint(1.5f, 1.5f), corners[1] + BPoint(1.5f, 1.5f),
        corners[2] + BPoint(1.5f, 1.5f)};
    DrawShadow(view, shadow, 3);
    view->SetHighColor(120, 84, 0);
    view->FillTriangle(corners[0], corners[1], corners[2]);
    // The inner triangle is drawn over the dark one and leaves its edge showing as an outline.
    view->SetHighColor(250, 204, 32);
    view->FillTriangle(BPoint(at.x + 15.5f, at.y + 3.5f), BPoint(at.x + 28.6f, at.y + 27.8f),
        BPoint(at.x + 2.4f, at.y + 27.8f));
    view->SetHighColor(24, 24, 24);
    view->FillRoundRect(BRect(at.x + 14, at.y + 10, at.x + 17, at.y + 20), 1, 1);
    view->FillEllipse(BPoint(at.x + 15.5f, at.y + 23.5f), 1.9f, 1.9f);
}

void AlertIcon::DrawIdea(BView* view, BPoint at)
{
    BPoint bulb = at + BPoint(15.5f, 12);
    view->SetDrawingMode(B_OP_ALPHA);
    view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_OVERLAY);
    // The glow goes first so that the bulb covers its middle. With radii 15 and 12 around (15.5,
    // 12) it reaches up to y 0, the top of the picture.
    view->SetHighColor(255, 236, 120, 90);
    view->FillEllipse(bulb, 15, 12);
    view->SetDrawingMode(B_OP_COPY);
    view->SetHighColor(150, 110, 0);
    view->FillEllipse(bulb, 10, 10);
    view->SetHighColor(255, 220, 50);
    view->FillEllipse(bulb, 9, 9);
    view->SetHighColor(255, 250, 200);
    view->FillEllipse(bulb + BPoint(-3, -3), 3.5f, 3.5f);
    view->SetHighColor(112, 112, 120);
    // The socket starts at y 21, just above the bulb's lower end at 22, so no gap shows between
    // them.
    view->FillRect(BRect(at.x + 11, at.y + 21, at.x + 20, at.y + 27));
    view->SetHighColor(70, 70, 78);
    view->StrokeLine(BPoint(at.x + 11, at.y + 23), BPoint(at.x + 20, at.y + 23));
    view->StrokeLine(BPoint(at.x + 11, at.y + 25), BPoint(at.x + 20, at.y + 25));
    view->FillRect(BRect(at.x + 13, at.y + 28, at.x + 18, at.y + 29));
}
