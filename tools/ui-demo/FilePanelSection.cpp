// The demo's file panel: a window with "Open..." and "Save as..." buttons
// that show the panel in either mode, in the same folder the other mode
// showed last, as the program does. Below them it says what the panel sent
// back. On the desktop in memory (when the demo takes its screenshot) it
// shows the open panel by itself, on a folder with something in it.

#include <memory>
#include <string>

#include "AppDefs.h"
#include "Button.h"
#include "DemoSection.h"
#include "DisplayServer.h"
#include "FilePanel.h"
#include "Path.h"
#include "ResultLine.h"
#include "ScopedLock.h"
#include "View.h"
#include "Window.h"

namespace {

constexpr uint32 kOpen = 'Open';
constexpr uint32 kSaveAs = 'SavA';
constexpr uint32 kOpened = 'OpeF';
constexpr uint32 kSaved = 'SavF';

class PanelDemoWindow : public BWindow {
public:
    explicit PanelDemoWindow(BPoint leftTop)
        : BWindow(BRect(leftTop.x, leftTop.y, leftTop.x + 459, leftTop.y + 89), "File panel",
              B_TITLED_WINDOW, B_NOT_RESIZABLE | B_QUIT_ON_WINDOW_CLOSE)
    {
        auto* background = new BView(Bounds(), "background", B_FOLLOW_ALL, B_WILL_DRAW);
        background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
        AddChild(background);
        auto* open = new BButton(BRect(10, 10, 119, 35), "open", "Open...", new BMessage(kOpen));
        auto* save = new BButton(BRect(130, 10, 239, 35), "save", "Save as...", new BMessage(kSaveAs));
        open->SetFontSize(12);
        save->SetFontSize(12);
        background->AddChild(open);
        background->AddChild(save);
        fResult = new ResultLine(BRect(0, 48, Bounds().right, Bounds().bottom), "result",
            "Nothing chosen yet.");
        background->AddChild(fResult);
    }

    void MessageReceived(BMessage* message) override
    {
        switch (message->what) {
            case kOpen:
                ShowPanel(B_OPEN_PANEL);
                break;
            case kSaveAs:
                ShowPanel(B_SAVE_PANEL);
                break;
            case kOpened: {
                entry_ref ref;
                message->FindRef("refs", &ref);
                fResult->SetText("Open: " + ref.Path());
                break;
            }
            case kSaved: {
                entry_ref directory;
                message->FindRef("directory", &directory);
                fResult->SetText("Save: " + directory.Path() + " / "
                    + message->GetString("name", ""));
                break;
            }
            case B_CANCEL:
                fResult->SetText("Cancelled.");
                break;
            default:
                BWindow::MessageReceived(message);
                break;
        }
    }

    // One panel serves both ways; changing the way keeps the folder.
    void ShowPanel(file_panel_mode mode)
    {
        entry_ref folder;
        bool haveFolder = false;
        if (fPanel != nullptr && fPanel->PanelMode() != mode) {
            haveFolder = fPanel->GetPanelDirectory(&folder) == B_OK;
            fPanel.reset();
        }
        if (fPanel == nullptr) {
            BMessenger target(this);
            BMessage message(mode == B_OPEN_PANEL ? kOpened : kSaved);
            fPanel = std::make_unique<BFilePanel>(mode, &target, haveFolder ? &folder : nullptr,
                0, false, &message, nullptr, true, true);
        }
        fPanel->Show();
    }

    BFilePanel* Panel() const { return fPanel.get(); }

private:
    ResultLine* fResult = nullptr;
    std::unique_ptr<BFilePanel> fPanel;
};

BWindow* OpenFilePanelSection(BPoint leftTop)
{
    auto* window = new PanelDemoWindow(leftTop);
    window->Show();
    if (DisplayServer::Get().IsVirtual()) {
        // A folder with something in it, for the picture.
        if (ScopedLock hold(window); hold) {
            window->ShowPanel(B_OPEN_PANEL);
            window->Panel()->SetPanelDirectory("/usr/share");
        }
    }
    return window;
}

}   // namespace

TBX_DEMO_SECTION("filepanel", OpenFilePanelSection);
