#pragma once
// The open and save panel: a window that lists a folder and lets the user
// choose a file in it (open) or name one to write there (save), and sends
// the choice to its target.
//
// Open: the chosen entry goes out in the panel's message (B_REFS_RECEIVED
// when none was given) as "refs" (entry_ref). Save: the panel's message
// (B_SAVE_REQUESTED when none was given) carries "directory" (entry_ref of
// the folder) and "name" (string). A name that exists already as a file is
// only sent after the user agreed to replace it. Cancelling (the Cancel
// button, Escape, the close box) sends B_CANCEL with "old_what" (int32, the
// code of the panel's message) and "source" (pointer to the panel) instead.
// After a choice the panel hides itself unless told not to; after a cancel
// it always does.
//
// Node flavors say what may be chosen: B_FILE_NODE (the default),
// B_DIRECTORY_NODE, B_SYMLINK_NODE (a link itself, whatever it points to).
// Folders can always be entered. One entry is chosen at a time.
//
// A modal panel keeps the program's other windows from taking input while
// it is shown. The panel's methods may be called from any thread.

#include <memory>

#include "EntryRef.h"
#include "Message.h"
#include "Messenger.h"

class BDirectory;
class BEntry;
class BRefFilter;
class BWindow;
class FilePanelWindow;

enum file_panel_mode { B_OPEN_PANEL, B_SAVE_PANEL };
enum file_panel_button { B_CANCEL_BUTTON, B_DEFAULT_BUTTON };

enum : uint32 {
    B_FILE_NODE = 0x01,
    B_SYMLINK_NODE = 0x02,
    B_DIRECTORY_NODE = 0x04,
    B_ANY_NODE = 0x07,
};

class BFilePanel {
public:
    // A null target is the application; a null directory the user's home
    // folder; flavors of 0 are B_FILE_NODE. The panel copies the target and
    // the message, and keeps the filter without owning it.
    // `allowMultipleSelection` is accepted for the usual signature; one
    // entry is chosen at a time.
    explicit BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
        const entry_ref* directory = nullptr, uint32 nodeFlavors = 0,
        bool allowMultipleSelection = true, BMessage* message = nullptr,
        BRefFilter* filter = nullptr, bool modal = false, bool hideWhenDone = true);
    virtual ~BFilePanel();
    BFilePanel(const BFilePanel&) = delete;
    BFilePanel& operator=(const BFilePanel&) = delete;

    void Show();
    void Hide();
    bool IsShowing() const;
    BWindow* Window() const;
    file_panel_mode PanelMode() const { return fMode; }

    void SetTarget(BMessenger target);
    void GetTarget(BMessenger* target) const;
    // Copies the message; null returns to the default one.
    void SetMessage(BMessage* message);
    void SetRefFilter(BRefFilter* filter);
    BRefFilter* RefFilter() const;
    void SetNodeFlavors(uint32 flavors);
    uint32 NodeFlavors() const;
    void SetHideWhenDone(bool hideWhenDone);
    bool HidesWhenDone() const;

    // The name a save panel offers.
    void SetSaveText(const char* text);
    void SetButtonLabel(file_panel_button button, const char* label);

    // A folder that does not exist or cannot be read is still taken: the
    // panel shows why it lists nothing.
    void SetPanelDirectory(const entry_ref* ref);
    void SetPanelDirectory(const BEntry* entry);
    void SetPanelDirectory(const BDirectory* directory);
    void SetPanelDirectory(const char* path);
    // B_ENTRY_NOT_FOUND for the root, which has no reference.
    [[nodiscard]] status_t GetPanelDirectory(entry_ref* ref) const;
    // Reads the folder again.
    void Refresh();

    // The selected entry (one at most), from the first on.
    [[nodiscard]] status_t GetNextSelectedRef(entry_ref* ref);
    void Rewind();

private:
    file_panel_mode fMode;
    FilePanelWindow* fWindow;   // a looper: quit, not deleted, by the destructor
    int32 fSelectionIndex = 0;
};
