/*
 * Shows the copy of a dragged row in a borderless floating window and, on release, glides it to
 * its slot by timer messages before quitting; if the timer cannot start, it quits at once.
 */
#include "RowDragWindow.h"

#include "MessageRunner.h"
#include "PatternRowView.h"

namespace {

// The window's own timer message.
constexpr uint32 kMsgGlide = 'glid';

}   // namespace

RowDragWindow::RowDragWindow(BRect frame, PatternRowView* copy)
    : BWindow(frame, "Dragged Row", B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
          B_AVOID_FOCUS)
{
    AddChild(copy);
}

RowDragWindow::~RowDragWindow() = default;

void RowDragWindow::GlideAndQuit(BPoint slot)
{
    fSlot = slot;
    fStepsLeft = kGlideSteps;
    BMessage step(kMsgGlide);
    fGlide = std::make_unique<BMessageRunner>(BMessenger(this), &step, kGlideStep, kGlideSteps);
    if (fGlide->InitCheck() != B_OK) {
        fGlide.reset();
        Quit();
    }
}

void RowDragWindow::MessageReceived(BMessage* message)
{
    if (message->what == kMsgGlide)
        GlideStep();
    else
        BWindow::MessageReceived(message);
}

void RowDragWindow::GlideStep()
{
    if (fGlide == nullptr)
        return;
    const BRect frame = Frame();
    const float n = static_cast<float>(fStepsLeft);
    // The shrinking factor applies to the distance still left: with 4 steps, 40 pixels become 40,
    // 30, 15 and 3.75, and the final MoveTo closes the rest.
    MoveTo(fSlot.x + (frame.left - fSlot.x) * n / kGlideSteps,
        fSlot.y + (frame.top - fSlot.y) * n / kGlideSteps);
    if (--fStepsLeft > 0)
        return;
    MoveTo(fSlot);
    fGlide.reset();
    Quit();
}
