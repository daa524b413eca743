/*
 * Draws a scroll bar and turns presses, drags and wheel moves into new values, all by way of
 * SetValue(), which rounds, clamps, redraws and notifies. The geometry helpers reduce both
 * orientations to one coordinate along the bar, divided into arrow, track and arrow. Drawing and
 * hit testing share them, so a change there affects both alike. A drag runs from MouseDown(),
 * which notes where the thumb was grabbed, through MouseMoved(), which turns ThumbFrame()'s
 * mapping around, to MouseUp().
 */
#include "ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "AppDefs.h"

namespace {

constexpr float kMinThumbLength = 14;
constexpr float kWheelSteps = 3;

}   // namespace

BScrollBar::BScrollBar(BRect frame, const char* name, float min, float max,
    orientation direction, uint32 resizingMode)
    : BView(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE),
      fMin(min),
      fMax(std::max(min, max)),
      fValue(min),
      fOrientation(direction)
{
    SetViewColor(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_1_TINT));
}

BScrollBar::~BScrollBar() = default;

void BScrollBar::SetValue(float value)
{
    // Rounding comes before clamping, so a fractional limit can still be reached: in a range of 0
    // to 9.5, 9.7 rounds to 10 and ends as 9.5.
    value = std::clamp(std::round(value), fMin, fMax);
    if (value == fValue)
        return;
    // Stored before the notification, so a handler that reads Value() sees the new value, and one
    // that sets the same value again returns at the test above.
    fValue = value;
    Invalidate();
    ValueChanged(fValue);
}

void BScrollBar::SetRange(float min, float max)
{
    fMin = min;
    // std::clamp() in SetValue() is undefined when the lower limit exceeds the upper, so fMax must
    // not fall below fMin.
    fMax = std::max(min, max);
    // The thumb can move although the value stays, and SetValue() redraws only for a changed
    // value.
    Invalidate();
    SetValue(fValue);
}

void BScrollBar::GetRange(float* min, float* max) const
{
    if (min != nullptr)
        *min = fMin;
    if (max != nullptr)
        *max = fMax;
}

void BScrollBar::SetProportion(float proportion)
{
    fProportion = std::clamp(proportion, 0.0f, 1.0f);
    Invalidate();
}

void BScrollBar::SetSteps(float smallStep, float largeStep)
{
    fSmallStep = smallStep;
    fLargeStep = largeStep;
}

void BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
    if (smallStep != nullptr)
        *smallStep = fSmallStep;
    if (largeStep != nullptr)
        *largeStep = fLargeStep;
}

void BScrollBar::ValueChanged(float newValue)
{
    if (fHandler)
        fHandler(newValue);
}

// Replaces the earlier handler. The new one is not told the current value; an empty function ends
// the notifications.
void BScrollBar::SetValueChangedHandler(std::function<void(float)> handler)
{
    fHandler = std::move(handler);
}

// #pragma mark - Geometry along the bar

float BScrollBar::Along(BPoint point) const
{
    return fOrientation == B_VERTICAL ? point.y : point.x;
}

float BScrollBar::Length() const
{
    // Bounds are inclusive: a bar from 0 to 99 is 100 pixels long.
    return (fOrientation == B_VERTICAL ? Bounds().Height() : Bounds().Width()) + 1;
}

float BScrollBar::Thickness() const
{
    return (fOrientation == B_VERTICAL ? Bounds().Width() : Bounds().Height()) + 1;
}

float BScrollBar::TrackStart() const
{
    // Arrow boxes are square until the bar is too short for two. At 14 thick and 20 long each gets
    // 10, and no track is left.
    return std::min(Thickness(), Length() / 2);
}

float BScrollBar::TrackLength() const
{
    return std::max(0.0f, Length() - 2 * TrackStart());
}

float BScrollBar::ThumbLength() const
{
    float track = TrackLength();
    // A proportion of 0, the initial state, gives a quarter of the track. On a track of 172
    // pixels, 0.05 gives 9 after rounding, which the minimum raises to 14; the outer limit keeps
    // the thumb within a shorter track.
    float length = fProportion > 0 ? track * fProportion : track / 4;
    return std::min(track, std::max(std::round(length), kMinThumbLength));
}

// The end is exclusive, so neighbouring spans share no pixel: 0 to 14 covers pixels 0 to 13.
BRect BScrollBar::Span(float start, float end) const
{
    BRect bounds = Bounds();
    if (fOrientation == B_VERTICAL)
        return BRect(bounds.left, start, bounds.right, end - 1);
    return BRect(start, bounds.top, end - 1, bounds.bottom);
}

// The thumb's start travels only over the track its own length leaves free. On a bar 200 long and
// 14 thick with proportion 0.5, the track is 172 and the thumb 86; value 25 of 0 to 100 puts it at
// 14 + 21.5, rounded to 36.
BRect BScrollBar::ThumbFrame() const
{
    float free = TrackLength() - ThumbLength();
    float fraction = fMax > fMin ? (fValue - fMin) / (fMax - fMin) : 0;
    float start = std::round(TrackStart() + free * fraction);
    return Span(start, start + ThumbLength());
}

// #pragma mark - Drawing

void BScrollBar::Draw(BRect)
{
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    BRect bounds = Bounds();
    SetHighColor(tint_color(panel, B_DARKEN_1_TINT));
    FillRect(bounds);
    float start = TrackStart();
    DrawArrow(Span(0, start), true);
    DrawArrow(Span(Length() - start, Length()), false);
    if (fMax > fMin)
        DrawThumb(ThumbFrame());
    // The outline comes last, as the arrows and the thumb paint up to the bar's edges.
    SetHighColor(tint_color(panel, B_DARKEN_3_TINT));
    StrokeRect(bounds);
}

void BScrollBar::DrawArrow(BRect box, bool towardsStart)
{
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    SetHighColor(panel);
    FillRect(box);
    SetHighColor(255, 255, 255);
    StrokeLine(box.LeftTop(), box.RightTop());
    StrokeLine(box.LeftTop(), box.LeftBottom());
    SetHighColor(tint_color(panel, B_DARKEN_3_TINT));
    StrokeRect(box);

    BPoint c((box.left + box.right + 1) / 2, (box.top + box.bottom + 1) / 2);
    float s = std::floor(std::min(box.Width(), box.Height()) / 4) + 0.5f;
    SetHighColor(fMax > fMin ? make_color(40, 40, 40) : tint_color(panel, B_DARKEN_2_TINT));
    if (fOrientation == B_VERTICAL) {
        // The tip lies d * s from the centre and the base on the other side, so -1 points up here
        // and left in the horizontal case.
        float d = towardsStart ? -1 : 1;
        FillTriangle(BPoint(c.x, c.y + d * s), BPoint(c.x - s - 0.5f, c.y - d * s * 0.6f),
            BPoint(c.x + s + 0.5f, c.y - d * s * 0.6f));
    } else {
        float d = towardsStart ? -1 : 1;
        FillTriangle(BPoint(c.x + d * s, c.y), BPoint(c.x - d * s * 0.6f, c.y - s - 0.5f),
            BPoint(c.x - d * s * 0.6f, c.y + s + 0.5f));
    }
}

void BScrollBar::DrawThumb(BRect thumb)
{
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    SetHighColor(tint_color(panel, 0.75f));
    FillRect(thumb);
    SetHighColor(255, 255, 255);
    StrokeLine(thumb.LeftTop(), thumb.RightTop());
    StrokeLine(thumb.LeftTop(), thumb.LeftBottom());
    SetHighColor(tint_color(panel, B_DARKEN_4_TINT));
    StrokeRect(thumb);
    // Three grip lines across the middle.
    SetHighColor(tint_color(panel, B_DARKEN_2_TINT));
    BPoint c((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    for (int32 i = -1; i <= 1; i++) {
        if (fOrientation == B_VERTICAL)
            StrokeLine(BPoint(thumb.left + 3, std::round(c.y) + 2 * i),
                BPoint(thumb.right - 3, std::round(c.y) + 2 * i));
        else
            StrokeLine(BPoint(std::round(c.x) + 2 * i, thumb.top + 3),
                BPoint(std::round(c.x) + 2 * i, thumb.bottom - 3));
    }
}

// #pragma mark - Input

void BScrollBar::MouseDown(BPoint where)
{
    // With an empty range there is no thumb to hit and no value to move to.
    if (fMax <= fMin)
        return;
    float at = Along(where);
    float start = TrackStart();
    if (at < start) {
        SetValue(fValue - fSmallStep);
        return;
    }
    if (at >= Length() - start) {
        SetValue(fValue + fSmallStep);
        return;
    }
    BRect thumb = ThumbFrame();
    float thumbStart = Along(thumb.LeftTop());
    float thumbEnd = Along(thumb.RightBottom());
    if (at < thumbStart) {
        SetValue(fValue - fLargeStep);
    } else if (at > thumbEnd) {
        SetValue(fValue + fLargeStep);
    } else {
        fDraggingThumb = true;
        fGrabOffset = at - thumbStart;
        // Keeps pointer events coming when the pointer leaves the bar; without it a drag would
        // stall there and a release outside could leave fDraggingThumb set.
        SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    }
}

void BScrollBar::MouseMoved(BPoint where, uint32, const BMessage*)
{
    if (!fDraggingThumb)
        return;
    float free = TrackLength() - ThumbLength();
    // A thumb that fills the track has nowhere to go, and the division below would be by zero.
    if (free <= 0)
        return;
    // Taking off the grab offset keeps the grabbed spot under the pointer. In the 200 pixel bar
    // above, a thumb start of 57 gives (57 - 14) / 86 = 0.5, so value 50.
    float fraction = (Along(where) - fGrabOffset - TrackStart()) / free;
    SetValue(fMin + std::clamp(fraction, 0.0f, 1.0f) * (fMax - fMin));
}

void BScrollBar::MouseUp(BPoint)
{
    fDraggingThumb = false;
}

void BScrollBar::MessageReceived(BMessage* message)
{
    if (message->what == B_MOUSE_WHEEL_CHANGED) {
        float delta = message->GetFloat(
            fOrientation == B_VERTICAL ? "be:wheel_delta_y" : "be:wheel_delta_x", 0);
        // A wheel turned only along the other axis reads as 0 and changes nothing, yet the message
        // still ends here.
        SetValue(fValue + delta * kWheelSteps * fSmallStep);
        return;
    }
    BView::MessageReceived(message);
}
