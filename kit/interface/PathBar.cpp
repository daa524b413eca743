/*
 * Splits a path into a row of folder buttons and sends out the folder whose button is released.
 * Drawing and both mouse handlers compute the row anew through the same layout method, so what is
 * hit matches what is drawn while path, font and bounds stay unchanged. Besides the path, the only
 * state kept is the index of the pressed button in that row, set on a press and reset to -1 on
 * release.
 */
#include "PathBar.h"

#include <cmath>

#include "Window.h"

namespace {

constexpr float kPadding = 7;
constexpr float kSeparatorWidth = 14;
constexpr const char* kEllipsis = "\xe2\x80\xa6";    // …

}   // namespace

PathBar::PathBar(BRect frame, const char* name, BMessage* message)
    : BControl(frame, name, nullptr, message, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
          B_WILL_DRAW | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE)
{
    SetFontSize(kFontSize);
}

PathBar::~PathBar() = default;

void PathBar::SetPath(const std::string& path)
{
    if (path == fPath)
        return;
    fPath = path;
    Invalidate();
}

float PathBar::SegmentWidth(const std::string& label) const
{
    // Rounded up so that the row advances in whole pixels: a text 30.2 wide takes ceil(44.2) = 45.
    return std::ceil(StringWidth(label.c_str()) + 2 * kPadding);
}

std::vector<PathBar::Segment> PathBar::AllSegments() const
{
    std::vector<Segment> segments;
    segments.push_back({"/", "/", BRect()});
    // Starts behind the leading slash, which the root button stands for; an empty path still gives
    // that one button.
    size_t start = 1;
    while (start < fPath.size()) {
        size_t end = fPath.find('/', start);
        if (end == std::string::npos)
            end = fPath.size();
        // Empty parts are skipped: "/a//b/" gives the labels "/", "a" and "b", the last with the
        // path "/a//b".
        if (end > start)
            segments.push_back({fPath.substr(start, end - start), fPath.substr(0, end), BRect()});
        start = end + 1;
    }
    return segments;
}

std::vector<PathBar::Segment> PathBar::Segments() const
{
    std::vector<Segment> all = AllSegments();
    float room = Bounds().Width() + 1;
    // Drop folders from the left until the rest fits, the current one always
    // staying.
    size_t first = 0;
    auto widthFrom = [&](size_t from, bool ellipsis) {
        float width = ellipsis ? SegmentWidth(kEllipsis) + kSeparatorWidth : 0;
        for (size_t i = from; i < all.size(); i++)
            width += SegmentWidth(all[i].label) + (i + 1 < all.size() ? kSeparatorWidth : 0);
        return width;
    };
    // With five folders 40 wide, a "…" 24 wide and room for 200, the row needs 256 from first = 0,
    // 240 from 1 and 186 from 2, so the last three stay and "…" leads to all[1].
    while (first + 1 < all.size() && widthFrom(first, first > 0) > room)
        first++;
    std::vector<Segment> shown;
    if (first > 0)
        shown.push_back({kEllipsis, all[first - 1].path, BRect()});
    shown.insert(shown.end(), all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    BRect bounds = Bounds();
    float x = bounds.left;
    for (Segment& segment : shown) {
        float width = SegmentWidth(segment.label);
        // Frames include their right edge, hence the - 1; the gap to the next button belongs to no
        // frame.
        segment.frame = BRect(x, bounds.top, x + width - 1, bounds.bottom);
        x += width + kSeparatorWidth;
    }
    return shown;
}

void PathBar::Draw(BRect)
{
    std::vector<Segment> segments = Segments();
    for (size_t i = 0; i < segments.size(); i++) {
        DrawSegment(segments[i], i + 1 == segments.size(), static_cast<int32>(i) == fPressed);
        if (i + 1 < segments.size())
            DrawSeparator(segments[i].frame.right + 1);
    }
}

void PathBar::DrawSeparator(float left)
{
    // A small chevron pointing on to the next folder down.
    BRect bounds = Bounds();
    float x = std::floor(left + kSeparatorWidth / 2 - 1.5f) + 0.5f;
    float y = std::floor((bounds.top + bounds.bottom) / 2) + 0.5f;
    PushState();
    SetHighColor(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_4_TINT));
    SetPenSize(1.5f);
    StrokeLine(BPoint(x, y - 4), BPoint(x + 3.5f, y));
    StrokeLine(BPoint(x + 3.5f, y), BPoint(x, y + 4));
    PopState();
}

void PathBar::DrawSegment(const Segment& segment, bool current, bool pressed)
{
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    BRect frame = segment.frame;
    rgb_color fill = pressed ? tint_color(panel, B_DARKEN_2_TINT)
        : current ? ui_color(B_DOCUMENT_BACKGROUND_COLOR) : tint_color(panel, 0.8f);
    SetHighColor(fill);
    FillRoundRect(frame, 3, 3);
    SetHighColor(tint_color(panel, current ? B_DARKEN_3_TINT : B_DARKEN_2_TINT));
    StrokeRoundRect(frame, 3, 3);
    font_height metrics;
    GetFontHeight(&metrics);
    // Centres the line of text: 20 rows, ascent 10 and descent 3 put the baseline at floor(3.5 +
    // 10) = 13 below the top.
    float baseline = std::floor(
        frame.top + (frame.Height() + 1 - (metrics.ascent + metrics.descent)) / 2 + metrics.ascent);
    SetHighColor(ui_color(B_CONTROL_TEXT_COLOR));
    // Over mode blends the glyph edges with the fill just drawn; copy mode would mix in the low
    // colour.
    SetDrawingMode(B_OP_OVER);
    DrawString(segment.label.c_str(), BPoint(frame.left + kPadding, baseline));
    SetDrawingMode(B_OP_COPY);
}

void PathBar::MouseDown(BPoint where)
{
    std::vector<Segment> segments = Segments();
    fPressed = -1;
    for (size_t i = 0; i < segments.size(); i++)
        if (segments[i].frame.Contains(where))
            fPressed = static_cast<int32>(i);
    if (fPressed < 0)
        return;
    // Keeps pointer events coming when the pointer leaves the view, so the release arrives and
    // clears fPressed.
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    Invalidate();
}

void PathBar::MouseUp(BPoint where)
{
    if (fPressed < 0)
        return;
    std::vector<Segment> segments = Segments();
    int32 pressed = fPressed;
    fPressed = -1;
    Invalidate();
    // The path may have become shorter since the press, so the index is checked before use. A
    // release off the pressed button cancels the click.
    if (pressed >= static_cast<int32>(segments.size()) || !segments[pressed].frame.Contains(where))
        return;
    if (Message() == nullptr)
        return;
    // "path" goes into a copy, or each click would add another one to the control's own message.
    BMessage message(*Message());
    message.AddString("path", segments[pressed].path);
    Invoke(&message);
}

void PathBar::FrameResized(float, float)
{
    Invalidate();
}
