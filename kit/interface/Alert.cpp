/*
 * Builds a modal alert window, shows it and carries the chosen button's index to whoever asked.
 * The constructor creates the view and buttons, then sizes and places the window; a Go() call
 * attaches a shared Answer or an invoker before Show(). Clicks and keys arrive in
 * MessageReceived() and meet in Choose(), which delivers the index once and quits. Both Go() calls
 * set their field under the window's lock, since the alert's own thread reads it later.
 */
#include "Alert.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

#include "AlertView.h"
#include "Button.h"
#include "DialogPlacement.h"
#include "Keys.h"
#include "ModalWait.h"

namespace {

// A button was clicked: "which" (int32) is its index.
constexpr uint32 kMsgButton = '_ABt';
// The thread waiting in Go() gave up: the alert closes without an answer.
constexpr uint32 kMsgAbandon = '_AAb';

constexpr float kDefaultWidth = 310;
constexpr float kButtonGap = 10;
constexpr float kTextToButtons = 12;

constexpr uint32 kAlertFlags = B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE
    | B_NOT_MINIMIZABLE | B_ASYNCHRONOUS_CONTROLS;

}   // namespace

// Held by both the alert and the waiting Go(), so it lasts until the later of the two lets go;
// `which` stays -1 until Choose() stores an index.
struct BAlert::Answer {
    ModalWait wait;
    std::atomic<int32> which{-1};
};

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
    const char* button2, button_width width, alert_type type)
    : BWindow(BRect(0, 0, kDefaultWidth - 1, 99), title, B_MODAL_WINDOW_LOOK,
          B_MODAL_APP_WINDOW_FEEL, kAlertFlags),
      fText(text != nullptr ? text : ""),
      fType(type)
{
    // The order matters: the buttons go into the view, the layout measures the buttons, and
    // centring needs the final size.
    fView = new AlertView(Bounds(), type);
    AddChild(fView);
    const char* labels[3] = {button0 != nullptr ? button0 : "OK", button1, button2};
    AddButtons(labels);
    LayOut(width);
    PlaceOnScreen();
}

BAlert::~BAlert()
{
    // Releases a waiting Go() when the alert ends unanswered; it then returns the initial -1.
    if (fAnswer != nullptr && !fAnswered)
        fAnswer->wait.Finish();
}

void BAlert::AddButtons(const char* const labels[3])
{
    for (int32 index = 0; index < 3; index++) {
        // Buttons after a missing one would leave a gap in the indices.
        if (labels[index] == nullptr)
            break;
        auto* message = new BMessage(kMsgButton);
        message->AddInt32("which", index);
        std::string name = "button" + std::to_string(index);
        auto* button = new BButton(BRect(0, 0, 10, 10), name.c_str(), labels[index], message,
            B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
        button->SetFontSize(AlertView::kFontSize);
        fButtons.push_back(button);
        fShortcuts.push_back(0);
    }
    // Needs at least one button, which the constructor ensures by turning a null first label into
    // "OK".
    fButtons.back()->MakeDefault(true);
    for (BButton* button : fButtons)
        fView->AddChild(button);
}

void BAlert::LayOut(button_width mode)
{
    std::vector<float> widths;
    float height = 0;
    for (BButton* button : fButtons) {
        float w, h;
        button->GetPreferredSize(&w, &h);
        widths.push_back(w);
        height = std::max(height, h);
    }
    float widest = *std::max_element(widths.begin(), widths.end());
    for (float& w : widths) {
        if (mode == B_WIDTH_FROM_WIDEST)
            w = widest;
        else if (mode == B_WIDTH_AS_USUAL)
            w = std::max(w, kUsualButtonWidth);
    }
    const float inset = BButton::kDefaultFrameInset;
    // The two insets are for the frame around the default button, one on each side. Three 75-wide
    // buttons make 245 plus the insets, and stripe and margins add 50, so the alert stays 310 wide
    // unless that sum is larger.
    float row = 2 * inset + kButtonGap * (widths.size() - 1);
    for (float w : widths)
        row += w;
    float width = std::max(kDefaultWidth, AlertView::kStripeWidth + 2 * AlertView::kMargin + row);

    float textBottom = fView->SetText(fText,
        width - AlertView::kTextLeft - AlertView::kMargin);
    float top = std::ceil(textBottom + kTextToButtons + inset);
    // The window first: its buttons follow its right and bottom edges.
    ResizeTo(width - 1, top + height + inset + AlertView::kMargin - 1);
    float right = width - AlertView::kMargin - inset;
    for (int32 index = CountButtons() - 1; index >= 0; index--) {
        // Placed from the right, last button first. The default button grows by the inset on all
        // sides, so its inner rectangle lines up with the others, and the next gap starts at its
        // outer frame.
        BRect frame(right - widths[index], top, right - 1, top + height - 1);
        if (fButtons[index]->IsDefault())
            frame.InsetBy(-inset, -inset);
        fButtons[index]->MoveTo(frame.LeftTop());
        fButtons[index]->ResizeTo(frame.Width(), frame.Height());
        right = frame.left - kButtonGap;
    }
}

void BAlert::PlaceOnScreen()
{
    MoveTo(DialogPlacement::CentredLeftTop(Frame()));
}

void BAlert::SetShortcut(int32 index, char key)
{
    if (index >= 0 && index < CountButtons())
        fShortcuts[index] = key;
}

char BAlert::Shortcut(int32 index) const
{
    return index >= 0 && index < CountButtons() ? fShortcuts[index] : 0;
}

BButton* BAlert::ButtonAt(int32 index) const
{
    return index >= 0 && index < CountButtons() ? fButtons[index] : nullptr;
}

const std::vector<std::string>& BAlert::TextLines() const
{
    return fView->Lines();
}

int32 BAlert::Go()
{
    // This share keeps the result readable after the alert has deleted itself. The messenger is
    // made now because `this` may be gone when the wait fails.
    auto answer = std::make_shared<Answer>();
    BMessenger alert(this);
    if (Lock()) {
        fAnswer = answer;
        Unlock();
    }
    // From here on the alert may answer and delete itself at any moment.
    Show();
    if (answer->wait.Wait() != B_OK) {
        alert.SendMessage(kMsgAbandon);
        return -1;
    }
    return answer->which;
}

status_t BAlert::Go(BInvoker* invoker)
{
    if (invoker == nullptr) {
        if (Lock())
            Quit();
        return B_BAD_VALUE;
    }
    if (Lock()) {
        fInvoker.reset(invoker);
        Unlock();
    }
    Show();
    return B_OK;
}

void BAlert::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case kMsgButton:
            Choose(message->GetInt32("which", -1));
            break;
        case kMsgAbandon:
            // The waiting thread has already left, so the destructor need not wake it, and a click
            // still queued is ignored.
            fAnswered = true;
            Quit();
            break;
        case B_KEY_DOWN:
            if (!HandleKey(message))
                BWindow::MessageReceived(message);
            break;
        default:
            BWindow::MessageReceived(message);
            break;
    }
}

bool BAlert::HandleKey(BMessage* message)
{
    const char* bytes = message->GetString("bytes", "");
    // Takes single-byte keys only; an empty string or a longer sequence goes on to BWindow.
    if (bytes[0] == '\0' || bytes[1] != '\0')
        return false;
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    int32 chosen = -1;
    for (int32 index = 0; index < CountButtons() && chosen < 0; index++)
        if (fShortcuts[index] != 0 && lower(fShortcuts[index]) == lower(bytes[0]))
            chosen = index;
    // A shortcut set to Enter wins over the default button; of two equal shortcuts the lower index
    // wins.
    if (chosen < 0 && bytes[0] == B_ENTER)
        chosen = CountButtons() - 1;
    if (chosen < 0)
        return false;
    if (!fButtons[chosen]->IsEnabled())
        return true;
    fButtons[chosen]->ShowPressed();
    Choose(chosen);
    return true;
}

void BAlert::Choose(int32 index)
{
    if (fAnswered || index < 0 || index >= CountButtons())
        return;
    fAnswered = true;
    if (fInvoker != nullptr && fInvoker->Message() != nullptr) {
        // Adding to a copy keeps "which" out of the invoker's own message, where it would
        // otherwise stay.
        BMessage copy(*fInvoker->Message());
        copy.AddInt32("which", index);
        fInvoker->Invoke(&copy);
    }
    if (fAnswer != nullptr) {
        // The index must be stored before Finish(), as the woken thread reads it at once.
        fAnswer->which = index;
        fAnswer->wait.Finish();
    }
    Quit();
}

bool BAlert::QuitRequested()
{
    return true;
}
