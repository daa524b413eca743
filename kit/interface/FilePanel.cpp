/*
 * Forwards the panel's public calls to the window that does the work. Nearly every method takes
 * the window's lock through PanelLock for the length of one call, which lets other threads use the
 * panel while the window runs in its own. Target, message, filter, flavors and folder live in the
 * window; the panel itself holds just the mode, the window pointer and the position of the
 * selection iteration. Once the window has gone, setters do nothing and getters return a neutral
 * value.
 */
#include "FilePanel.h"

#include "Directory.h"
#include "Entry.h"
#include "FilePanelWindow.h"
#include "Path.h"
#include "TargetLock.h"

namespace {

// Locks the panel's window for one call; the window may have gone when
// the program quit it behind the panel's back.
class PanelLock {
public:
    // fHold is declared before fWindow and so is initialized first; fWindow can then depend on
    // whether the lock was won. The lock is released when the object goes out of scope.
    explicit PanelLock(FilePanelWindow* window)
        : fHold(lock_target(BMessenger(window))),
          fWindow(fHold ? window : nullptr)
    {
    }

    FilePanelWindow* operator->() const { return fWindow; }
    explicit operator bool() const { return fWindow != nullptr; }

private:
    ScopedLock<BLooper> fHold;
    FilePanelWindow* fWindow;
};

// Null and unset references both become an empty path, leaving the starting folder to the window.
std::string DirectoryOf(const entry_ref* ref)
{
    return ref != nullptr && ref->IsSet() ? ref->Path() : std::string();
}

}   // namespace

// The unnamed bool is allowMultipleSelection, which has no effect. The window is created before
// the body runs and gets its settings there under one lock.
BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
    uint32 nodeFlavors, bool, BMessage* message, BRefFilter* filter, bool modal,
    bool hideWhenDone)
    : fMode(mode),
      fWindow(new FilePanelWindow(this, mode, DirectoryOf(directory), modal))
{
    PanelLock window(fWindow);
    if (target != nullptr)
        window->SetTarget(*target);
    // Passed on even when null, which selects the default message.
    window->SetPanelMessage(message);
    window->SetHideWhenDone(hideWhenDone);
    window->SetFlavors(nodeFlavors);
    if (filter != nullptr)
        window->SetFilter(filter);
}

// Quit() must be called with the looper locked and takes the lock down with the window. PanelLock
// would unlock afterwards, on a window that no longer exists, so the messenger's plain
// LockTarget() is used.
BFilePanel::~BFilePanel()
{
    BMessenger messenger(fWindow);
    if (messenger.LockTarget())
        fWindow->Quit();
}

void BFilePanel::Show()
{
    if (PanelLock window{fWindow})
        window->ShowPanel();
}

void BFilePanel::Hide()
{
    if (PanelLock window{fWindow})
        window->HidePanel();
}

bool BFilePanel::IsShowing() const
{
    PanelLock window(fWindow);
    return window && !window->IsHidden();
}

// Returned without locking; the caller has to lock the window before working with it.
BWindow* BFilePanel::Window() const
{
    return fWindow;
}

void BFilePanel::SetTarget(BMessenger target)
{
    if (PanelLock window{fWindow})
        window->SetTarget(target);
}

// When the window has gone, *target keeps its old value.
void BFilePanel::GetTarget(BMessenger* target) const
{
    PanelLock window(fWindow);
    if (target != nullptr && window)
        *target = window->Target();
}

void BFilePanel::SetMessage(BMessage* message)
{
    if (PanelLock window{fWindow})
        window->SetPanelMessage(message);
}

void BFilePanel::SetRefFilter(BRefFilter* filter)
{
    if (PanelLock window{fWindow})
        window->SetFilter(filter);
}

// Null means either that no filter is set or that the window has gone.
BRefFilter* BFilePanel::RefFilter() const
{
    PanelLock window(fWindow);
    return window ? window->Filter() : nullptr;
}

void BFilePanel::SetNodeFlavors(uint32 flavors)
{
    if (PanelLock window{fWindow})
        window->SetFlavors(flavors);
}

uint32 BFilePanel::NodeFlavors() const
{
    PanelLock window(fWindow);
    return window ? window->Flavors() : 0;
}

void BFilePanel::SetHideWhenDone(bool hideWhenDone)
{
    if (PanelLock window{fWindow})
        window->SetHideWhenDone(hideWhenDone);
}

bool BFilePanel::HidesWhenDone() const
{
    PanelLock window(fWindow);
    return window && window->HideWhenDone();
}

void BFilePanel::SetSaveText(const char* text)
{
    if (PanelLock window{fWindow})
        window->SetSaveText(text);
}

void BFilePanel::SetButtonLabel(file_panel_button button, const char* label)
{
    if (PanelLock window{fWindow})
        window->SetButtonLabel(button, label);
}

// The overloads for references, entries and directories all reduce their argument to a path and
// end in the const char* one. An argument that yields no path leaves the current folder as it is.
void BFilePanel::SetPanelDirectory(const entry_ref* ref)
{
    if (ref != nullptr && ref->IsSet())
        SetPanelDirectory(ref->Path().c_str());
}

void BFilePanel::SetPanelDirectory(const BEntry* entry)
{
    BPath path;
    if (entry != nullptr && entry->GetPath(&path) == B_OK)
        SetPanelDirectory(path.Path());
}

void BFilePanel::SetPanelDirectory(const BDirectory* directory)
{
    BPath path;
    if (directory != nullptr && directory->GetPath(&path) == B_OK)
        SetPanelDirectory(path.Path());
}

void BFilePanel::SetPanelDirectory(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return;
    if (PanelLock window{fWindow})
        window->GoTo(path);
}

// B_BAD_VALUE is for a null ref, B_NO_INIT for a window that has gone; any other result comes from
// BPath::GetRef().
status_t BFilePanel::GetPanelDirectory(entry_ref* ref) const
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    PanelLock window(fWindow);
    if (!window)
        return B_NO_INIT;
    BPath path(window->DirectoryPath().c_str());
    return path.GetRef(ref);
}

void BFilePanel::Refresh()
{
    if (PanelLock window{fWindow})
        window->Refresh();
}

// The first success raises fSelectionIndex to 1, so the next call returns B_ENTRY_NOT_FOUND until
// Rewind(), even if the user has selected something else meanwhile. A call that finds nothing
// selected leaves the index alone. The item belongs to the window, so it is copied while the lock
// is held.
status_t BFilePanel::GetNextSelectedRef(entry_ref* ref)
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    PanelLock window(fWindow);
    const DirectoryItem* item = window ? window->SelectedItem() : nullptr;
    if (item == nullptr || fSelectionIndex > 0)
        return B_ENTRY_NOT_FOUND;
    *ref = item->ref;
    fSelectionIndex++;
    return B_OK;
}

void BFilePanel::Rewind()
{
    fSelectionIndex = 0;
}
