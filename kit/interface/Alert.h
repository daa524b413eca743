#pragma once
// A modal alert: a picture of its kind, a text of one or more paragraphs
// wrapped to the alert's width, and one to three buttons laid out left to
// right at the bottom right, the last one the default (Enter chooses it).
//
// Go() shows the alert and returns the index of the chosen button; the alert
// then quits and deletes itself. It may be called from any thread, a
// window's own included: that thread goes on dispatching its window's
// messages (drawing, runners) while it waits. Go(invoker) returns at once
// and sends the invoker's message with "which" (int32) added when a button
// is chosen. Either way nobody may touch the alert once it has answered.
//
// While an alert is shown the program's other windows take no input. It
// appears centred on the screen of the active window (the main screen when
// none is active).
//
// When the alert ends without an answer (the program quits it, or the
// waiting thread's looper quits meanwhile) Go() returns -1 and Go(invoker)
// sends nothing.

#include <memory>
#include <string>
#include <vector>

#include "Invoker.h"
#include "Window.h"

class AlertView;
class BButton;

enum alert_type {
    B_EMPTY_ALERT = 0,
    B_INFO_ALERT,
    B_IDEA_ALERT,
    B_WARNING_ALERT,
    B_STOP_ALERT,
};

// How wide the buttons are: at least the usual width (and wider for a
// long label), all as wide as the widest label, or each as wide as its own
// label needs.
enum button_width {
    B_WIDTH_AS_USUAL,
    B_WIDTH_FROM_WIDEST,
    B_WIDTH_FROM_LABEL,
};

class BAlert : public BWindow {
public:
    static constexpr float kUsualButtonWidth = 75;

    // A null first label gives a button "OK"; null later ones no button.
    BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
        const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
        alert_type type = B_INFO_ALERT);
    ~BAlert() override;

    // A character typed without the command key that chooses the button
    // (letters in either case); B_ESCAPE makes Escape choose it.
    void SetShortcut(int32 index, char key);
    char Shortcut(int32 index) const;

    int32 Go();
    // Takes the invoker. B_BAD_VALUE (and the alert is deleted) when it is
    // null.
    status_t Go(BInvoker* invoker);

    BButton* ButtonAt(int32 index) const;
    int32 CountButtons() const { return static_cast<int32>(fButtons.size()); }
    alert_type AlertType() const { return fType; }
    const char* Text() const { return fText.c_str(); }
    // The lines the text was wrapped into.
    const std::vector<std::string>& TextLines() const;

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

private:
    struct Answer;

    void AddButtons(const char* const labels[3]);
    void LayOut(button_width width);
    void PlaceOnScreen();
    bool HandleKey(BMessage* message);
    void Choose(int32 index);

    std::string fText;
    alert_type fType;
    AlertView* fView = nullptr;          // owned by the window
    std::vector<BButton*> fButtons;      // owned by fView
    std::vector<char> fShortcuts;
    std::shared_ptr<Answer> fAnswer;     // shared with a Go() that waits
    std::unique_ptr<BInvoker> fInvoker;  // Go(invoker)
    bool fAnswered = false;
};
