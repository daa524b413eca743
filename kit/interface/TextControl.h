#pragma once
// A labelled field of one line of text. The label is drawn left of the
// divider, the field right of it.
//
// With the focus it takes typing (any UTF-8 text, put in place of the
// selection), Backspace and Delete, Left and Right (with Shift extending
// the selection), Home and End, and Command+A to select everything. Enter
// sends the control's message when it has one; otherwise, like Escape and
// Tab, it goes on to the window. A click places the caret.
//
// Offsets are byte offsets into the UTF-8 text and always fall between
// whole characters.

#include <string>

#include "Control.h"

class BTextControl : public BControl {
public:
    BTextControl(BRect frame, const char* name, const char* label, const char* text,
        BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
        uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    ~BTextControl() override;

    void SetText(const char* text);   // the caret goes to the end
    const char* Text() const { return fText.c_str(); }
    void SetDivider(float x);
    float Divider() const { return fDivider; }

    void Select(int32 start, int32 end);
    void SelectAll();
    void GetSelection(int32* start, int32* end) const;
    // Where the caret is: the selection's moving end.
    int32 CaretOffset() const { return fCaret; }

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void KeyDown(const char* bytes, int32 numBytes) override;
    void MakeFocus(bool focus = true) override;
    void FrameResized(float newWidth, float newHeight) override;

    // The field's rectangle, in view coordinates.
    BRect TextRect() const;

private:
    bool HandleEditingKey(const char* bytes, int32 numBytes, uint32 modifiers);
    void Insert(const std::string& text);
    void DeleteSelection();
    void MoveCaret(int32 offset, bool extend);
    int32 PreviousOffset(int32 offset) const;
    int32 NextOffset(int32 offset) const;
    int32 OffsetAt(float x) const;
    float XOf(int32 offset) const;
    void KeepCaretVisible();
    bool HasSelection() const { return fAnchor != fCaret; }

    std::string fText;
    float fDivider = 0;
    int32 fAnchor = 0;   // the selection's fixed end
    int32 fCaret = 0;
    float fScroll = 0;   // how far the text is shifted left to show the caret
};
