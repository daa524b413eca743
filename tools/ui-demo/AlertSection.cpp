// The demo's alerts: a window with a button for each kind of alert, each
// asking one of the program's own questions. The window waits for the answer
// in its own thread (Go()), as the program's windows do, while its clock
// keeps ticking; below the buttons it says which button was chosen. On the
// desktop in memory (when the demo takes its screenshot) it opens the stop
// alert by itself, so that its picture shows one.

#include <memory>
#include <string>

#include "Alert.h"
#include "Button.h"
#include "DemoSection.h"
#include "DisplayServer.h"
#include "Invoker.h"
#include "MessageRunner.h"
#include "ResultLine.h"
#include "ScopedLock.h"
#include "View.h"
#include "Window.h"

namespace {

constexpr uint32 kAsk = 'ask ';
constexpr uint32 kAnswered = 'answ';
constexpr uint32 kTick = 'tick';

struct Question {
    const char* button;
    alert_type type;
    const char* text;
    const char* labels[3];
};

// The program's own alerts.
const Question kQuestions[] = {
    {"Stop alert", B_STOP_ALERT,
        "I'm sorry, I can't open the file '/home/user/Songs/Breakbeat.tbx':\nPermission denied",
        {"Oh...", nullptr, nullptr}},
    {"Info alert", B_INFO_ALERT, "Save changes to the current song?",
        {"Cancel", "Don't save", "Save"}},
    {"Warning alert", B_WARNING_ALERT, "This part already contains data!",
        {"What shalls?", "Don't overwrite!", nullptr}},
    {"Idea alert", B_IDEA_ALERT, "Drag instruments from the Drumset window into a pattern.",
        {"Oh...", nullptr, nullptr}},
    {"Empty alert", B_EMPTY_ALERT, "Really delete that track?", {"Sure.", "Ooops!", nullptr}},
};

// The answer, and below it the window's clock.
class AnswerView : public ResultLine {
public:
    explicit AnswerView(BRect frame) : ResultLine(frame, "answer", "No alert answered yet.") {}
    void Tick()
    {
        fTicks++;
        Invalidate();
    }
    void Draw(BRect updateRect) override
    {
        ResultLine::Draw(updateRect);
        std::string clock = "The window's clock: " + std::to_string(fTicks / 10) + "."
            + std::to_string(fTicks % 10) + " s";
        SetHighColor(90, 90, 90);
        DrawString(clock.c_str(), BPoint(10, 36));
    }

private:
    int32 fTicks = 0;
};

class AlertWindow : public BWindow {
public:
    explicit AlertWindow(BPoint leftTop)
        : BWindow(BRect(leftTop.x, leftTop.y, leftTop.x + 439, leftTop.y + 159), "Alerts",
              B_TITLED_WINDOW, B_NOT_RESIZABLE | B_QUIT_ON_WINDOW_CLOSE)
    {
        auto* background = new BView(Bounds(), "background", B_FOLLOW_ALL, B_WILL_DRAW);
        background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
        AddChild(background);
        float x = 10;
        float y = 10;
        for (int32 index = 0; index < static_cast<int32>(std::size(kQuestions)); index++) {
            auto* message = new BMessage(kAsk);
            message->AddInt32("question", index);
            auto* button = new BButton(BRect(x, y, x + 129, y + 25), "ask", kQuestions[index].button,
                message);
            button->SetFontSize(12);
            background->AddChild(button);
            x += 140;
            if (x > 300) {
                x = 10;
                y += 34;
            }
        }
        fAnswer = new AnswerView(BRect(0, 108, Bounds().right, Bounds().bottom));
        background->AddChild(fAnswer);
    }

    void StartClock()
    {
        fClock = std::make_unique<BMessageRunner>(BMessenger(this), BMessage(kTick), 100000);
    }

    void MessageReceived(BMessage* message) override
    {
        switch (message->what) {
            case kAsk:
                Ask(message->GetInt32("question", 0));
                break;
            case kAnswered:
                Report(message->GetInt32("question", 0), message->GetInt32("which", -1));
                break;
            case kTick:
                fAnswer->Tick();
                break;
            default:
                BWindow::MessageReceived(message);
                break;
        }
    }

    // Without waiting: the answer comes back as a message.
    void AskLater(int32 index)
    {
        auto* answer = new BMessage(kAnswered);
        answer->AddInt32("question", index);
        MakeAlert(index)->Go(new BInvoker(answer, this));
    }

private:
    static BAlert* MakeAlert(int32 index)
    {
        const Question& q = kQuestions[index];
        auto* alert = new BAlert("", q.text, q.labels[0], q.labels[1], q.labels[2],
            B_WIDTH_AS_USUAL, q.type);
        if (q.labels[2] != nullptr) {
            alert->SetShortcut(0, B_ESCAPE);
            alert->SetShortcut(2, 's');
        }
        return alert;
    }

    void Ask(int32 index)
    {
        // Waits here, in the window's thread; the clock goes on meanwhile.
        Report(index, MakeAlert(index)->Go());
    }

    void Report(int32 index, int32 which)
    {
        const Question& q = kQuestions[index];
        std::string label = which >= 0 && which < 3 && q.labels[which] != nullptr
            ? q.labels[which] : "none";
        fAnswer->SetText(std::string(q.button) + ": \"" + label + "\" (button "
            + std::to_string(which) + ")");
    }

    AnswerView* fAnswer = nullptr;
    std::unique_ptr<BMessageRunner> fClock;
};

BWindow* OpenAlertSection(BPoint leftTop)
{
    auto* window = new AlertWindow(leftTop);
    window->Show();
    window->StartClock();
    if (DisplayServer::Get().IsVirtual()) {
        if (ScopedLock hold(window); hold)
            window->AskLater(0);
    }
    return window;
}

}   // namespace

TBX_DEMO_SECTION("alerts", OpenAlertSection);
