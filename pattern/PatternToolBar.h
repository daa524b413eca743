#pragma once
// The strip under the Pattern window's menu bar: the play button, the
// twelve pattern numbers, the trash can and one mode selector per mouse
// button (at most three), which read 1, 2, 3 from left to right at the
// right edge. The play, pattern-number and trash controls start disabled;
// the main view enables them while the pattern has rows.

#include <array>

#include "View.h"

class MouseButton;

class PatternToolBar : public BView {
public:
    static constexpr int32 kMaxSelectors = 3;

    explicit PatternToolBar(BRect frame);
    ~PatternToolBar() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;

    // The play, pattern-number and trash controls; not the selectors.
    void SetEnabled(bool enabled);
    // Entry 2 - i is the i-th selector from the right; null where the mouse
    // has fewer buttons.
    MouseButton* Selector(int32 entry) const { return fSelectors[entry]; }

private:
    void AddSelectors();

    std::array<MouseButton*, kMaxSelectors> fSelectors{};   // children
};
