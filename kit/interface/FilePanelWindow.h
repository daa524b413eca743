#pragma once
// The window of a BFilePanel (see FilePanel.h for what the panel does).
// Its calls need the window locked; BFilePanel takes care of that.
//
// Keys: Enter chooses (or opens the selected folder), Escape cancels,
// Option+Up or Backspace (outside the name field) goes to the parent
// folder, Option+Down opens the selected folder, Tab moves between the name
// field and the list, and the list's own keys work from the name field too.
// While shown, the panel looks at its folder twice a second and lists it
// anew when it changed or vanished.

#include <memory>
#include <string>

#include "DirectoryListing.h"
#include "FilePanel.h"
#include "Window.h"

class BButton;
class BMessageRunner;
class BScrollBar;
class BTextControl;
class DirectoryListView;
class PathBar;

class FilePanelWindow : public BWindow {
public:
    FilePanelWindow(BFilePanel* panel, file_panel_mode mode, const std::string& directory,
        bool modal);
    ~FilePanelWindow() override;

    void ShowPanel();
    void HidePanel();

    void SetTarget(BMessenger target) { fTarget = target; }
    BMessenger Target() const { return fTarget; }
    void SetPanelMessage(const BMessage* message);
    void SetFilter(BRefFilter* filter);
    BRefFilter* Filter() const { return fFilter; }
    void SetFlavors(uint32 flavors);
    uint32 Flavors() const { return fFlavors; }
    void SetHideWhenDone(bool hide) { fHideWhenDone = hide; }
    bool HideWhenDone() const { return fHideWhenDone; }
    void SetSaveText(const char* text);
    void SetButtonLabel(file_panel_button button, const char* label);

    // Lists the folder at `path` and selects the entry named `select`.
    void GoTo(const std::string& path, const std::string& select = "");
    const std::string& DirectoryPath() const { return fPath; }
    void Refresh();
    const DirectoryItem* SelectedItem() const;

    // The parts, for the panel's users and tests.
    DirectoryListView* List() const { return fList; }
    PathBar* PathField() const { return fPathBar; }
    BTextControl* NameField() const { return fNameField; }
    BButton* DefaultButton() const { return fDefaultButton; }
    BButton* CancelButton() const { return fCancelButton; }
    BScrollBar* ScrollBar() const { return fScrollBar; }

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

private:
    struct Stamp;

    void BuildViews();
    void LayOutButtons();
    bool HandleKey(BMessage* message);
    void DefaultAction();
    void Cancel();
    void Invoked(int32 index);
    void SelectionChanged(int32 index);
    void Choose(const entry_ref& ref);
    void SaveAs(const std::string& name);
    void SendSave(const std::string& name);
    void AskToReplace(const std::string& name);
    void Done();
    void GoUp();
    void OpenSelectedFolder();
    void CheckDirectory();
    bool CanChoose(const DirectoryItem& item) const;
    std::string PathOf(const DirectoryItem& item) const;
    void ListAgain();

    BFilePanel* fPanel;   // the owner
    file_panel_mode fMode;
    BMessenger fTarget;
    std::unique_ptr<BMessage> fMessage;
    BRefFilter* fFilter = nullptr;   // not owned
    uint32 fFlavors = B_FILE_NODE;
    bool fHideWhenDone = true;

    std::string fPath;
    DirectoryListing fListing;
    std::unique_ptr<Stamp> fStamp;
    std::unique_ptr<BMessageRunner> fWatch;

    BView* fBackground = nullptr;   // views owned by the window
    PathBar* fPathBar = nullptr;
    DirectoryListView* fList = nullptr;
    BScrollBar* fScrollBar = nullptr;
    BTextControl* fNameField = nullptr;
    BButton* fDefaultButton = nullptr;
    BButton* fCancelButton = nullptr;
};
