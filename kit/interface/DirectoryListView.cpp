/*
 * Shows directory entries as rows of icon, name and size, and turns clicks, keys and typed text
 * into a selection. Scrolling goes by whole rows: fTopRow is the first row shown, and drawing, hit
 * testing and the scroll bar are all worked out from it and the font's row height. Select() is
 * where user input changes the selection; it scrolls, redraws and then posts a message to the
 * window. UpdateScrollBar() has to run after the items or the view's size change, since both move
 * the last allowed top row.
 */
#include "DirectoryListView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "AppDefs.h"
#include "Keys.h"
#include "ScrollBar.h"
#include "Window.h"

namespace {

// In microseconds, so a pause of more than one second starts a new search text.
constexpr bigtime_t kTypingPause = 1000000;
constexpr float kIconLeft = 6;
constexpr float kNameLeft = 28;
constexpr float kSizeWidth = 80;
constexpr int32 kWheelRows = 3;
constexpr float kInset = 1;   // the frame around the rows

std::string SizeText(off_t size)
{
    char text[32];
    if (size < 1024)
        std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(size));
    else if (size < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f KB", size / 1024.0);
    else if (size < 1024LL * 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", size / (1024.0 * 1024));
    else
        std::snprintf(text, sizeof text, "%.1f GB", size / (1024.0 * 1024 * 1024));
    return text;
}

bool StartsWithIgnoringCase(const std::string& name, const std::string& prefix)
{
    if (prefix.size() > name.size())
        return false;
    // Compares byte by byte. The cast matters because tolower() is undefined for negative values,
    // which bytes of UTF-8 names can be where char is signed.
    for (size_t i = 0; i < prefix.size(); i++)
        if (std::tolower(static_cast<unsigned char>(name[i]))
            != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// True when the text is the unit one or more times over: "bbb" repeats "b", "bi" does not.
bool IsRepetitionOf(const std::string& text, const std::string& unit)
{
    if (unit.empty() || text.size() % unit.size() != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += unit.size())
        if (text.compare(i, unit.size(), unit) != 0)
            return false;
    return true;
}

}   // namespace

DirectoryListView::DirectoryListView(BRect frame, const char* name)
    : BView(frame, name, B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS
            | B_FULL_UPDATE_ON_RESIZE)
{
    SetViewColor(ui_color(B_DOCUMENT_BACKGROUND_COLOR));
    SetLowColor(ViewColor());
    SetFontSize(kFontSize);
}

DirectoryListView::~DirectoryListView() = default;

void DirectoryListView::AttachedToWindow()
{
    BView::AttachedToWindow();
    UpdateScrollBar();
}

// #pragma mark - Rows

void DirectoryListView::SetItems(std::vector<DirectoryItem> items, std::vector<bool> dimmed)
{
    fItems = std::move(items);
    fDimmed = std::move(dimmed);
    // DrawRow() indexes fDimmed by row, so the list must be as long as the items; rows the caller
    // left out are not dimmed.
    fDimmed.resize(fItems.size(), false);
    // The selection is dropped without a message to the window, unlike a change through Select().
    fSelection = -1;
    fTopRow = 0;
    fTyped.clear();
    UpdateScrollBar();
    Invalidate();
}

void DirectoryListView::SetEmptyText(const std::string& text)
{
    fEmptyText = text;
    Invalidate();
}

const DirectoryItem* DirectoryListView::ItemAt(int32 index) const
{
    // The pointer leads into fItems and goes stale with the next SetItems().
    return index >= 0 && index < CountItems() ? &fItems[index] : nullptr;
}

int32 DirectoryListView::IndexOf(const std::string& name) const
{
    for (int32 i = 0; i < CountItems(); i++)
        if (fItems[i].name == name)
            return i;
    return -1;
}

void DirectoryListView::Select(int32 index)
{
    // Any index out of range clears the selection.
    if (index < -1 || index >= CountItems())
        index = -1;
    // Done before the comparison below, so selecting the same row again still scrolls it back into
    // view, though without a second message.
    if (index != -1)
        ScrollToShow(index);
    if (index == fSelection)
        return;
    fSelection = index;
    Invalidate();
    Notify(kSelectionChanged, index);
}

void DirectoryListView::Notify(uint32 what, int32 index)
{
    BWindow* window = Window();
    if (window == nullptr)
        return;
    BMessage message(what);
    message.AddInt32("index", index);
    // Posted rather than called, so the window handles the change later in its own loop. A view
    // without a window tells nobody.
    window->PostMessage(&message);
}

// #pragma mark - Scrolling

float DirectoryListView::RowHeight() const
{
    font_height metrics;
    GetFontHeight(&metrics);
    // Rounded up to whole pixels with 7 added for spacing: ascent 11.2 and descent 2.9 give a row
    // of 22.
    return std::ceil(metrics.ascent + metrics.descent) + 7;
}

int32 DirectoryListView::VisibleRows() const
{
    // Counts only rows that fit completely: a height of 199 is 200 pixels, less 2 for the frame,
    // and 198 / 22 gives 9 rows. At least 1 is returned, so scrolling still works in a tiny view.
    return std::max<int32>(1, static_cast<int32>((Bounds().Height() + 1 - 2 * kInset) / RowHeight()));
}

int32 DirectoryListView::MaxTopRow() const
{
    return std::max<int32>(0, CountItems() - VisibleRows());
}

void DirectoryListView::SetScrollBar(BScrollBar* bar)
{
    fScrollBar = bar;
    // The bar and the view set each other: the bar's handler calls ScrollToRow(), which sets the
    // bar's value again. The handler captures this, so it may run only while the view exists.
    if (fScrollBar != nullptr)
        fScrollBar->SetValueChangedHandler([this](float value) {
            ScrollToRow(static_cast<int32>(value));
        });
    UpdateScrollBar();
}

void DirectoryListView::ScrollToRow(int32 row)
{
    row = std::clamp<int32>(row, 0, MaxTopRow());
    // Ends the round trip with the scroll bar. fTopRow is stored before SetValue() below, so a
    // call coming back with the same row stops here.
    if (row == fTopRow)
        return;
    fTopRow = row;
    Invalidate();
    if (fScrollBar != nullptr)
        fScrollBar->SetValue(static_cast<float>(fTopRow));
}

void DirectoryListView::ScrollToShow(int32 index)
{
    // Scrolls no further than needed: with 9 rows visible from row 0, index 12 makes row 4 the
    // top, and rows 4 to 12 show.
    if (index < fTopRow)
        ScrollToRow(index);
    else if (index >= fTopRow + VisibleRows())
        ScrollToRow(index - VisibleRows() + 1);
}

void DirectoryListView::UpdateScrollBar()
{
    // A shorter list or a taller view can leave the top row past its limit. It is set directly
    // here, so the callers do the redrawing.
    fTopRow = std::clamp<int32>(fTopRow, 0, MaxTopRow());
    if (fScrollBar == nullptr)
        return;
    int32 visible = VisibleRows();
    fScrollBar->SetRange(0, static_cast<float>(MaxTopRow()));
    fScrollBar->SetProportion(
        CountItems() > 0 ? std::min(1.0f, static_cast<float>(visible) / CountItems()) : 1.0f);
    // A page is one row less than what is visible, so one row stays in sight as a reference.
    fScrollBar->SetSteps(1, static_cast<float>(std::max<int32>(1, visible - 1)));
    fScrollBar->SetValue(static_cast<float>(fTopRow));
}

void DirectoryListView::FrameResized(float, float)
{
    UpdateScrollBar();
    Invalidate();
}

BRect DirectoryListView::RowFrame(int32 index) const
{
    // A row cut off at the bottom edge counts as not shown and gets the default rectangle,
    // although Draw() paints it.
    if (index < fTopRow || index >= CountItems() || index >= fTopRow + VisibleRows())
        return BRect();
    float top = kInset + (index - fTopRow) * RowHeight();
    return BRect(Bounds().left + kInset, top, Bounds().right - kInset, top + RowHeight() - 1);
}

int32 DirectoryListView::RowAt(BPoint where) const
{
    if (where.y < kInset)
        return -1;
    int32 row = fTopRow + static_cast<int32>((where.y - kInset) / RowHeight());
    // Empty space below the last item gives -1, which Select() takes as clearing the selection.
    return row < CountItems() ? row : -1;
}

// #pragma mark - Drawing

void DirectoryListView::Draw(BRect)
{
    BRect bounds = Bounds();
    if (fItems.empty()) {
        DrawEmptyText();
    } else {
        // One row more than fits completely, so that the strip left at the bottom shows the top of
        // the next row.
        int32 last = std::min(CountItems(), fTopRow + VisibleRows() + 1);
        for (int32 index = fTopRow; index < last; index++) {
            float top = kInset + (index - fTopRow) * RowHeight();
            DrawRow(index, BRect(bounds.left + kInset, top, bounds.right - kInset,
                               top + RowHeight() - 1));
        }
    }
    // The frame is drawn last, so it covers the edge of a row that runs past the bottom.
    SetHighColor(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_3_TINT));
    StrokeRect(bounds);
}

void DirectoryListView::DrawEmptyText()
{
    if (fEmptyText.empty())
        return;
    font_height metrics;
    GetFontHeight(&metrics);
    SetHighColor(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_4_TINT));
    std::string line = fEmptyText;
    BFont font;
    GetFont(&font);
    // Shortens a copy; fEmptyText stays whole, so a wider view can show more of it at the next
    // drawing.
    font.TruncateString(&line, B_TRUNCATE_END, Bounds().Width() - 2 * kIconLeft);
    SetDrawingMode(B_OP_OVER);
    DrawString(line.c_str(), BPoint(kIconLeft, std::ceil(metrics.ascent) + 8));
    SetDrawingMode(B_OP_COPY);
}

void DirectoryListView::DrawRow(int32 index, BRect frame)
{
    const DirectoryItem& item = fItems[index];
    bool selected = index == fSelection;
    bool dimmed = fDimmed[index];
    rgb_color background = ViewColor();
    if (selected) {
        rgb_color highlight = ui_color(B_CONTROL_HIGHLIGHT_COLOR);
        // Without the focus the selected row turns to a panel grey, which is why MakeFocus()
        // redraws the list.
        background = IsFocus() ? tint_color(highlight, B_LIGHTEN_1_TINT)
                               : tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_1_TINT);
    } else if (index % 2 == 1) {
        // Stripes go by item index, not by screen position, so a row keeps its shade while
        // scrolling.
        background = make_color(244, 246, 250);
    }
    SetHighColor(background);
    FillRect(frame);
    SetLowColor(background);

    // Centres the 16 pixel icon: in a row 22 high it starts (22 - 16) / 2 = 3 pixels down.
    DrawIcon(item, BPoint(kIconLeft, frame.top + std::floor((frame.Height() + 1 - 16) / 2)), dimmed);

    font_height metrics;
    GetFontHeight(&metrics);
    // Centres the text's height, then goes down by the ascent: a row of 22 with ascent 11 and
    // descent 3 has its baseline at 4 + 11 = 15.
    float baseline = std::floor(frame.top + (frame.Height() + 1 - (metrics.ascent + metrics.descent)) / 2
        + metrics.ascent);
    BFont font;
    GetFont(&font);
    // The size appears for files only, and only in rows wider than 28 + 160 = 188, so that it
    // cannot squeeze out the name. At width 300 the name then has 300 - 28 - 88 = 184 left.
    bool showSize = !item.isDirectory && frame.Width() > kNameLeft + 2 * kSizeWidth;
    float nameRoom = frame.Width() - kNameLeft - (showSize ? kSizeWidth + 8 : 6);
    std::string name = item.name;
    font.TruncateString(&name, B_TRUNCATE_END, nameRoom);
    rgb_color text = ui_color(B_DOCUMENT_TEXT_COLOR);
    rgb_color grey = tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_2_TINT);
    SetHighColor(dimmed ? grey : text);
    SetDrawingMode(B_OP_OVER);
    DrawString(name.c_str(), BPoint(frame.left + kNameLeft, baseline));
    if (showSize) {
        std::string size = SizeText(item.size);
        SetHighColor(dimmed ? grey : tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_4_TINT));
        DrawString(size.c_str(), BPoint(frame.right - 8 - StringWidth(size.c_str()), baseline));
    }
    SetDrawingMode(B_OP_COPY);
    // DrawRow() changed the low colour to the row's background; the next drawing expects the
    // view's own.
    SetLowColor(ViewColor());
}

void DirectoryListView::DrawIcon(const DirectoryItem& item, BPoint at, bool dimmed)
{
    // Saves the drawing state, so the icon's colours do not leak into the text drawn after it.
    PushState();
    if (item.isDirectory) {
        rgb_color body = dimmed ? make_color(226, 214, 170) : make_color(240, 196, 72);
        rgb_color edge = dimmed ? make_color(180, 170, 140) : make_color(168, 124, 24);
        SetHighColor(edge);
        // The tab and the body are filled in the edge colour first; the smaller fill in the body
        // colour then leaves a one pixel outline.
        FillRoundRect(BRect(at.x, at.y + 2, at.x + 7, at.y + 6), 1.5f, 1.5f);
        FillRect(BRect(at.x, at.y + 4, at.x + 15, at.y + 14));
        SetHighColor(body);
        FillRect(BRect(at.x + 1, at.y + 5, at.x + 14, at.y + 13));
        SetHighColor(tint_color(body, B_LIGHTEN_1_TINT));
        StrokeLine(BPoint(at.x + 1, at.y + 5), BPoint(at.x + 14, at.y + 5));
    } else {
        rgb_color edge = dimmed ? make_color(170, 170, 170) : make_color(96, 104, 120);
        // A page with its upper right corner cut off; the two lines drawn after the outline form
        // the folded corner.
        BPoint page[5] = {BPoint(at.x + 2.5f, at.y + 0.5f), BPoint(at.x + 9.5f, at.y + 0.5f),
            BPoint(at.x + 13.5f, at.y + 4.5f), BPoint(at.x + 13.5f, at.y + 15.5f),
            BPoint(at.x + 2.5f, at.y + 15.5f)};
        SetHighColor(255, 255, 255);
        FillPolygon(page, 5);
        SetHighColor(edge);
        StrokePolygon(page, 5);
        StrokeLine(BPoint(at.x + 9.5f, at.y + 0.5f), BPoint(at.x + 9.5f, at.y + 4.5f));
        StrokeLine(BPoint(at.x + 9.5f, at.y + 4.5f), BPoint(at.x + 13.5f, at.y + 4.5f));
        if (!dimmed) {
            SetHighColor(170, 184, 210);
            for (float y = 7; y <= 13; y += 2)
                StrokeLine(BPoint(at.x + 5, at.y + y), BPoint(at.x + 11, at.y + y));
        }
    }
    if (item.isLink) {
        // A small curved arrow in the lower left corner marks a link.
        SetHighColor(255, 255, 255);
        FillRect(BRect(at.x, at.y + 9, at.x + 6, at.y + 15));
        SetHighColor(40, 40, 40);
        StrokeRect(BRect(at.x, at.y + 9, at.x + 6, at.y + 15));
        StrokeLine(BPoint(at.x + 2, at.y + 13), BPoint(at.x + 4, at.y + 11));
        StrokeLine(BPoint(at.x + 3, at.y + 11), BPoint(at.x + 4, at.y + 11));
        StrokeLine(BPoint(at.x + 4, at.y + 11), BPoint(at.x + 4, at.y + 12));
    }
    PopState();
}

// #pragma mark - Input

void DirectoryListView::MakeFocus(bool focus)
{
    BView::MakeFocus(focus);
    Invalidate();
}

void DirectoryListView::MouseDown(BPoint where)
{
    MakeFocus(true);
    int32 row = RowAt(where);
    BMessage* message = Window() != nullptr ? Window()->CurrentMessage() : nullptr;
    int32 clicks = message != nullptr ? message->GetInt32("clicks", 1) : 1;
    // The second click opens a row only if the first one selected it. A quick pair of clicks on
    // two different rows just moves the selection.
    if (row >= 0 && clicks >= 2 && row == fSelection) {
        Notify(kInvoked, row);
        return;
    }
    Select(row);
}

bool DirectoryListView::HandleNavigationKey(char key)
{
    int32 count = CountItems();
    // In an empty list these keys still count as handled, so KeyDown() does not pass them on.
    if (count == 0)
        return key == B_UP_ARROW || key == B_DOWN_ARROW || key == B_PAGE_UP || key == B_PAGE_DOWN
            || key == B_HOME || key == B_END;
    int32 page = std::max<int32>(1, VisibleRows() - 1);
    int32 current = fSelection;
    switch (key) {
        case B_UP_ARROW:
            // With nothing selected, up starts at the last row and down at the first. At the ends
            // the selection stays put instead of wrapping.
            Select(current < 0 ? count - 1 : std::max(0, current - 1));
            return true;
        case B_DOWN_ARROW:
            Select(current < 0 ? 0 : std::min(count - 1, current + 1));
            return true;
        case B_PAGE_UP:
            Select(std::max(0, (current < 0 ? 0 : current) - page));
            return true;
        case B_PAGE_DOWN:
            // With 9 rows visible a page is 8: from row 5 this goes to row 13, or to the last row
            // if the list is shorter.
            Select(std::min(count - 1, (current < 0 ? 0 : current) + page));
            return true;
        case B_HOME:
            Select(0);
            return true;
        case B_END:
            Select(count - 1);
            return true;
        default:
            return false;
    }
}

// With rows Alpha, Beta and Bin and nothing selected, "b" is a repetition of itself and selects
// Beta. A quick "i" makes "bi", searched from Beta on, and finds Bin. A second "b" instead makes
// "bb", which no row starts with, so the search for "b" goes on after Beta and also finds Bin.
void DirectoryListView::TypeToSelect(const char* bytes, int32 numBytes, bigtime_t when)
{
    if (when - fLastTyped > kTypingPause)
        fTyped.clear();
    fLastTyped = when;
    std::string typed(bytes, static_cast<size_t>(numBytes));
    fTyped += typed;
    if (fItems.empty())
        return;
    // What was typed so far, looked for from the selected row on.
    if (fTyped.size() > typed.size() && SelectFirstStartingWith(fTyped, std::max(0, fSelection)))
        return;
    // A single letter, or the same one again and again, steps on to the
    // next row starting with it.
    if (IsRepetitionOf(fTyped, typed))
        SelectFirstStartingWith(typed, fSelection + 1);
}

bool DirectoryListView::SelectFirstStartingWith(const std::string& prefix, int32 start)
{
    int32 count = CountItems();
    for (int32 step = 0; step < count; step++) {
        // Wraps past the end, so each row is tried once. A start equal to the count, as after the
        // last row, becomes 0.
        int32 index = (start + step) % count;
        if (StartsWithIgnoringCase(fItems[index].name, prefix)) {
            Select(index);
            return true;
        }
    }
    return false;
}

void DirectoryListView::KeyDown(const char* bytes, int32 numBytes)
{
    BMessage* message = Window() != nullptr ? Window()->CurrentMessage() : nullptr;
    uint32 modifiers = message != nullptr ? static_cast<uint32>(message->GetInt32("modifiers", 0)) : 0;
    // Key presses with Command or Option are left to the base class, so shortcuts do not end up in
    // the search text.
    if (numBytes <= 0 || (modifiers & (B_COMMAND_KEY | B_OPTION_KEY)) != 0) {
        BView::KeyDown(bytes, numBytes);
        return;
    }
    if (numBytes == 1 && HandleNavigationKey(bytes[0]))
        return;
    // More than one byte is a UTF-8 character and counts as text. Control characters such as Tab,
    // Enter and Escape fall through to the base class.
    bool printable = numBytes > 1 || (static_cast<unsigned char>(bytes[0]) >= 0x20
        && bytes[0] != B_DELETE);
    if (printable) {
        // The time of the key press itself is preferred, so a window that is slow to handle its
        // messages does not split a word typed quickly.
        bigtime_t when = message != nullptr ? message->GetInt64("when", system_time()) : system_time();
        TypeToSelect(bytes, numBytes, when);
        return;
    }
    BView::KeyDown(bytes, numBytes);
}

void DirectoryListView::MessageReceived(BMessage* message)
{
    if (message->what == B_MOUSE_WHEEL_CHANGED) {
        float delta = message->GetFloat("be:wheel_delta_y", 0);
        // Three rows for each wheel unit, rounded: a delta of 0.5 moves 2 rows, 0.1 none.
        // ScrollToRow() keeps the result in range.
        ScrollToRow(fTopRow + static_cast<int32>(std::round(delta * kWheelRows)));
        return;
    }
    BView::MessageReceived(message);
}
