/*
 * Edits and draws one line of UTF-8 text, with the selection held as two byte offsets, the anchor
 * and the caret, which are equal when nothing is selected. Keys go from KeyDown() to
 * HandleEditingKey(), which changes the text and the offsets; clicks become an offset through
 * OffsetAt(). XOf() turns offsets back into positions for both drawing and clicks, so the two
 * agree. After a change to the text, the caret or the width, KeepCaretVisible() has to bring the
 * scroll up to date before the next drawing.
 */
#include "TextControl.h"

#include <algorithm>
#include <cmath>

#include "Keys.h"
#include "Window.h"

namespace {

constexpr float kFontSize = 12;
constexpr float kInnerMargin = 3;

bool IsContinuation(char c)
{
    // In UTF-8 every byte of a character after its first has the bits 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The modifiers come from the message the window is handling, so they are those of the event
// itself; outside a message they count as none.
uint32 CurrentModifiers(BView* view)
{
    BWindow* window = view->Window();
    BMessage* message = window != nullptr ? window->CurrentMessage() : nullptr;
    return message != nullptr ? static_cast<uint32>(message->GetInt32("modifiers", 0)) : 0;
}

}   // namespace

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
    BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags | B_WILL_DRAW | B_FRAME_EVENTS),
      fText(text != nullptr ? text : "")
{
    // The size is set before the label is measured, as the divider depends on it. Without a label
    // the divider stays 0 and the field fills the view.
    SetFontSize(kFontSize);
    if (label != nullptr && label[0] != '\0')
        fDivider = std::ceil(StringWidth(label) + 6);
    fCaret = fAnchor = static_cast<int32>(fText.size());
}

BTextControl::~BTextControl() = default;

void BTextControl::SetText(const char* text)
{
    fText = text != nullptr ? text : "";
    fCaret = fAnchor = static_cast<int32>(fText.size());
    fScroll = 0;
    KeepCaretVisible();
    Invalidate();
}

void BTextControl::SetDivider(float x)
{
    fDivider = std::max(0.0f, x);
    KeepCaretVisible();
    Invalidate();
}

BRect BTextControl::TextRect() const
{
    BRect bounds = Bounds();
    return BRect(bounds.left + fDivider, bounds.top, bounds.right, bounds.bottom);
}

// #pragma mark - Selection

void BTextControl::Select(int32 start, int32 end)
{
    // Ends inside a character move outwards, so the character is taken whole: with a two-byte
    // character at 0, Select(1, 1) selects 0 to 2. A start beyond the end is kept that way, with
    // the caret left of the anchor.
    int32 size = static_cast<int32>(fText.size());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    while (start > 0 && start < size && IsContinuation(fText[start]))
        start--;
    while (end > 0 && end < size && IsContinuation(fText[end]))
        end++;
    fAnchor = start;
    fCaret = end;
    KeepCaretVisible();
    Invalidate();
}

void BTextControl::SelectAll()
{
    Select(0, static_cast<int32>(fText.size()));
}

void BTextControl::GetSelection(int32* start, int32* end) const
{
    // The caret may lie on either side of the anchor; callers get the two in text order, and may
    // pass null for one they do not need.
    if (start != nullptr)
        *start = std::min(fAnchor, fCaret);
    if (end != nullptr)
        *end = std::max(fAnchor, fCaret);
}

int32 BTextControl::PreviousOffset(int32 offset) const
{
    if (offset <= 0)
        return 0;
    // Steps back at least one byte, then over continuation bytes to the first byte of the
    // character.
    offset--;
    while (offset > 0 && IsContinuation(fText[offset]))
        offset--;
    return offset;
}

int32 BTextControl::NextOffset(int32 offset) const
{
    int32 size = static_cast<int32>(fText.size());
    if (offset >= size)
        return size;
    offset++;
    while (offset < size && IsContinuation(fText[offset]))
        offset++;
    return offset;
}

// #pragma mark - Editing

void BTextControl::DeleteSelection()
{
    // With no selection this erases zero bytes and leaves the caret where it is.
    int32 start, end;
    GetSelection(&start, &end);
    fText.erase(start, end - start);
    fCaret = fAnchor = start;
}

void BTextControl::Insert(const std::string& text)
{
    // This comes first because it also moves the caret to where the selection began, which is
    // where the text goes in.
    DeleteSelection();
    fText.insert(fCaret, text);
    fCaret = fAnchor = fCaret + static_cast<int32>(text.size());
}

void BTextControl::MoveCaret(int32 offset, bool extend)
{
    // An anchor left behind is what makes or extends a selection.
    fCaret = offset;
    if (!extend)
        fAnchor = offset;
}

bool BTextControl::HandleEditingKey(const char* bytes, int32 numBytes, uint32 modifiers)
{
    bool shift = (modifiers & B_SHIFT_KEY) != 0;
    bool command = (modifiers & B_COMMAND_KEY) != 0;
    if (command) {
        if (numBytes == 1 && (bytes[0] == 'a' || bytes[0] == 'A')) {
            SelectAll();
            return true;
        }
        // Other Command keys are refused, so KeyDown() passes them on instead of typing their
        // letters.
        return false;
    }
    // More than one byte is a character outside ASCII and goes in whole.
    if (numBytes != 1) {
        Insert(std::string(bytes, static_cast<size_t>(numBytes)));
        return true;
    }
    switch (bytes[0]) {
        case B_BACKSPACE:
            // With nothing selected, the character before the caret is made the selection and then
            // deleted. At the start of the text both offsets stay 0, and the key still counts as
            // used.
            if (!HasSelection())
                fAnchor = PreviousOffset(fCaret);
            DeleteSelection();
            return true;
        case B_DELETE:
            if (!HasSelection())
                fAnchor = NextOffset(fCaret);
            DeleteSelection();
            return true;
        case B_LEFT_ARROW:
            // Without Shift an arrow only collapses a selection to its edge on that side; it does
            // not go a character further.
            if (HasSelection() && !shift)
                MoveCaret(std::min(fAnchor, fCaret), false);
            else
                MoveCaret(PreviousOffset(fCaret), shift);
            return true;
        case B_RIGHT_ARROW:
            if (HasSelection() && !shift)
                MoveCaret(std::max(fAnchor, fCaret), false);
            else
                MoveCaret(NextOffset(fCaret), shift);
            return true;
        case B_HOME:
            MoveCaret(0, shift);
            return true;
        case B_END:
            MoveCaret(static_cast<int32>(fText.size()), shift);
            return true;
        default:
            break;
    }
    // Printable characters; control bytes (Enter, Escape, Tab, function
    // keys) are not text.
    if (static_cast<unsigned char>(bytes[0]) >= 0x20 && bytes[0] != B_DELETE) {
        Insert(std::string(1, bytes[0]));
        return true;
    }
    return false;
}

void BTextControl::KeyDown(const char* bytes, int32 numBytes)
{
    if (numBytes <= 0) {
        BControl::KeyDown(bytes, numBytes);
        return;
    }
    // Without a message Enter reaches HandleEditingKey(), which refuses it as a control byte, and
    // so goes on to the base class.
    if (numBytes == 1 && bytes[0] == B_ENTER && Message() != nullptr) {
        Invoke();
        return;
    }
    if (!IsEnabled() || !HandleEditingKey(bytes, numBytes, CurrentModifiers(this))) {
        BControl::KeyDown(bytes, numBytes);
        return;
    }
    KeepCaretVisible();
    Invalidate();
}

void BTextControl::MouseDown(BPoint where)
{
    if (!IsEnabled())
        return;
    // A click on the label gives the focus too, but leaves the caret alone.
    MakeFocus(true);
    if (!TextRect().Contains(where))
        return;
    bool extend = (CurrentModifiers(this) & B_SHIFT_KEY) != 0;
    MoveCaret(OffsetAt(where.x), extend);
    Invalidate();
}

void BTextControl::MakeFocus(bool focus)
{
    BControl::MakeFocus(focus);
    Invalidate();
}

void BTextControl::FrameResized(float, float)
{
    KeepCaretVisible();
    Invalidate();
}

// #pragma mark - Geometry and drawing

float BTextControl::XOf(int32 offset) const
{
    // The width of the text before the offset, moved by the margin and the scroll; the result may
    // lie outside the field.
    return TextRect().left + kInnerMargin - fScroll + StringWidth(fText.c_str(), offset);
}

int32 BTextControl::OffsetAt(float x) const
{
    // Finds the character boundary nearest to x. With boundaries at 10 and 18, a click at 15 is 5
    // from one and 3 from the other, and takes the second; a tie keeps the earlier.
    int32 best = 0;
    float bestDistance = std::abs(XOf(0) - x);
    for (int32 offset = NextOffset(0); offset <= static_cast<int32>(fText.size());
         offset = NextOffset(offset)) {
        float distance = std::abs(XOf(offset) - x);
        if (distance < bestDistance) {
            best = offset;
            bestDistance = distance;
        }
        // NextOffset() answers the size again at the end of the text, so the loop condition alone
        // would never stop it.
        if (offset == static_cast<int32>(fText.size()))
            break;
    }
    return best;
}

void BTextControl::KeepCaretVisible()
{
    BRect field = TextRect();
    // Rectangles include their last pixel, hence the 1: a field of Width() 99 has 100 - 6 = 94
    // pixels of room. A caret at 120 then needs a scroll of 26.
    float room = field.Width() + 1 - 2 * kInnerMargin;
    if (room <= 0)
        return;
    float caret = StringWidth(fText.c_str(), fCaret);
    if (caret - fScroll > room)
        fScroll = caret - room;
    if (caret < fScroll)
        fScroll = caret;
    float full = StringWidth(fText.c_str());
    // After a deletion the old scroll could leave empty space at the right while text is hidden at
    // the left. Text that fits gets a scroll of 0.
    fScroll = std::max(0.0f, std::min(fScroll, full - room + 1));
}

void BTextControl::Draw(BRect)
{
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    font_height metrics;
    GetFontHeight(&metrics);
    BRect bounds = Bounds();
    // Centres the line of text: in a view 20 pixels high from 0, with ascent 9 and descent 3, the
    // baseline is at (20 - 12) / 2 + 9 = 13.
    float baseline = std::floor(
        bounds.top + (bounds.Height() + 1 - (metrics.ascent + metrics.descent)) / 2 + metrics.ascent);

    if (Label() != nullptr && fDivider > 0) {
        SetHighColor(IsEnabled() ? ui_color(B_PANEL_TEXT_COLOR)
                                 : tint_color(panel, B_DISABLED_LABEL_TINT));
        SetDrawingMode(B_OP_OVER);
        DrawString(Label(), BPoint(bounds.left, baseline));
        SetDrawingMode(B_OP_COPY);
    }

    BRect field = TextRect();
    SetHighColor(ui_color(B_DOCUMENT_BACKGROUND_COLOR));
    FillRect(field);
    // Scrolled text can reach past the field at both sides; the clip keeps it off the label and
    // the frame.
    BRegion clip(field.InsetByCopy(1, 1));
    ConstrainClippingRegion(&clip);

    int32 start, end;
    GetSelection(&start, &end);
    if (HasSelection() && IsFocus()) {
        SetHighColor(tint_color(ui_color(B_CONTROL_HIGHLIGHT_COLOR), B_LIGHTEN_1_TINT));
        // The right edge is part of the rectangle, so 1 is taken off to stop short of the next
        // character.
        FillRect(BRect(XOf(start), field.top + 2, XOf(end) - 1, field.bottom - 2));
    }
    SetHighColor(ui_color(B_DOCUMENT_TEXT_COLOR));
    SetDrawingMode(B_OP_OVER);
    DrawString(fText.c_str(), BPoint(XOf(0), baseline));
    SetDrawingMode(B_OP_COPY);
    if (IsFocus() && !HasSelection()) {
        float x = std::round(XOf(fCaret));
        SetHighColor(0, 0, 0);
        StrokeLine(BPoint(x, field.top + 3), BPoint(x, field.bottom - 3));
    }
    // The clip has to go before the frame is drawn, as it leaves out the frame's own pixels.
    ConstrainClippingRegion(nullptr);

    SetHighColor(IsFocus() ? ui_color(B_KEYBOARD_NAVIGATION_COLOR)
                           : tint_color(panel, B_DARKEN_3_TINT));
    StrokeRect(field);
    if (IsFocus())
        StrokeRect(field.InsetByCopy(1, 1));
    else {
        SetHighColor(tint_color(panel, B_DARKEN_1_TINT));
        StrokeLine(BPoint(field.left + 1, field.top + 1), BPoint(field.right - 1, field.top + 1));
    }
}
