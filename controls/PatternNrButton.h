#pragma once
// The row of twelve pattern numbers in the Pattern window's toolbar. Its
// value is the selected pattern, 1..12 (0: none). Every change of the value,
// by a click or by a call, sends the control's message with "be:value" to
// the target (the window).
//
// After a press on the row the first move with a button held starts a drag
// of the selected number: a 'drpt' message with "source" (the number) and
// "be:actions" = B_TRASH_TARGET, which the trash button, the playlist field
// and this row accept. While the number is dragged over the row the number
// under the pointer is highlighted. Dropped on another number, the row asks
// before overwriting a pattern that holds notes and then posts the message,
// with "destination" added, to its window, which copies the pattern. A
// B_TRASH_TARGET reply to the drag (a trash that accepted it) invokes the
// window's "patterntrashbutton", which asks and clears the pattern.
//
// Disabled, the row shows only plain numbers, ignores the mouse and every
// message, and keeps its selection.

#include <array>
#include <memory>

#include "Control.h"

class BBitmap;

class PatternNrButton : public BControl {
public:
    static constexpr int32 kButtonCount = 12;
    // Buttons are 16 x 18 pixels, one every kButtonSpacing pixels.
    static constexpr float kButtonSpacing = 17;

    PatternNrButton(BRect frame, BMessage* message);
    ~PatternNrButton() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    // Values outside 0..12 are refused; see the file comment for the rest.
    void SetValue(int32 value) override;

    // The number (1..12) of the button at `where`, 0 where there is none.
    int8 FindButtonNr(BPoint where) const;

private:
    enum Face { kNormal = 0, kActive = 1 };

    const BBitmap* Image(int32 number, Face face) const;
    BRect ButtonFrame(int32 index) const;
    void DrawButton(int32 index);
    void ShowHover(int32 index);
    void StartDrag(BPoint where);
    std::unique_ptr<BBitmap> MakeDragImage() const;
    void HandleDrop(BMessage* message);
    bool ConfirmOverwrite(int32 number) const;
    void HandleTrashReply(BMessage* message);

    std::array<std::array<std::unique_ptr<BBitmap>, 2>, kButtonCount> fImages;
    bool fPressed = false;
    int8 fHoverIndex = -1;
};
