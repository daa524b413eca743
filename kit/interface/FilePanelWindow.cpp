/*
 * Runs an open or save dialog over one folder: it lists the folder, lets the user move about, and
 * sends the choice or the cancellation to a target messenger. Keys, buttons, list events, the
 * alert's answer and the timer all arrive in MessageReceived. A choice then passes through
 * DefaultAction or Invoked to Choose or SaveAs, and ends in Done. GoTo is the single place that
 * changes the shown folder, and it renews path, listing, stamp, list view and path bar together.
 * While the panel is shown, a timer compares the folder with the stamp of its last listing.
 */
#include "FilePanelWindow.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "Alert.h"
#include "AppDefs.h"
#include "Application.h"
#include "Button.h"
#include "DialogPlacement.h"
#include "DirectoryListView.h"
#include "Entry.h"
#include "Errors.h"
#include "Input.h"
#include "Invoker.h"
#include "Keys.h"
#include "MessageRunner.h"
#include "Path.h"
#include "PathBar.h"
#include "ScrollBar.h"
#include "TextControl.h"

namespace {

// Codes that the window's own controls, its replace alert and its timer send back to it;
// MessageReceived gives each one its handler.
constexpr uint32 kMsgCancel = '_FPc';
constexpr uint32 kMsgDefault = '_FPd';
constexpr uint32 kMsgGoTo = '_FPg';
constexpr uint32 kMsgReplace = '_FPr';
constexpr uint32 kMsgCheck = '_FPw';

constexpr float kWidth = 520;
constexpr float kHeight = 380;
constexpr float kMargin = 10;
constexpr float kButtonGap = 10;
// In microseconds, so 500000 is half a second between two looks at the folder.
constexpr bigtime_t kWatchInterval = 500000;

constexpr uint32 kPanelFlags = B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS;

// A relative or empty HOME is refused, because the panel needs an absolute path: "work" gives "/",
// while "/home/work" is taken as it stands.
std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? home : "/";
}

}   // namespace

// What a folder looked like when it was listed: any change of it (an entry
// added, removed or renamed) or its vanishing shows here.
struct FilePanelWindow::Stamp {
    // The defaults stand for a missing folder. Two such stamps compare equal, so a folder that
    // vanished is listed anew once and not at every tick.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified = {};

    static Stamp Of(const std::string& path)
    {
        Stamp stamp;
        struct stat info;
        // stat follows links, so a folder reached through a symbolic link is judged by the folder
        // it leads to.
        if (::stat(path.c_str(), &info) != 0)
            return stamp;
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.modified = info.st_mtim;
        return stamp;
    }
    bool operator==(const Stamp& other) const
    {
        // Device and inode tell when another folder now stands at the same path, after a mount for
        // instance, even if the times happen to agree.
        return exists == other.exists && device == other.device && inode == other.inode
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// BRect edges are inclusive, hence the minus one: 0 to 519 is 520 pixels. BuildViews has to run
// before GoTo, which fills the list and the path bar. Until SetTarget is called, results go to the
// application.
FilePanelWindow::FilePanelWindow(BFilePanel* panel, file_panel_mode mode,
    const std::string& directory, bool modal)
    : BWindow(BRect(0, 0, kWidth - 1, kHeight - 1), mode == B_SAVE_PANEL ? "Save File" : "Open File",
          B_TITLED_WINDOW_LOOK, modal ? B_MODAL_APP_WINDOW_FEEL : B_NORMAL_WINDOW_FEEL,
          kPanelFlags),
      fPanel(panel),
      fMode(mode),
      fTarget(be_app_messenger),
      fStamp(std::make_unique<Stamp>())
{
    SetSizeLimits(360, 32768, 240, 32768);
    BuildViews();
    MoveTo(DialogPlacement::CentredLeftTop(Frame()));
    GoTo(directory.empty() ? HomeDirectory() : directory);
}

// Defined here and not in the header because deleting the Stamp held by fStamp needs its full
// definition.
FilePanelWindow::~FilePanelWindow() = default;

// #pragma mark - Views

void FilePanelWindow::BuildViews()
{
    // The order matters: the scroll bar takes its place from the list's frame, and the name field
    // takes its place from the Cancel button after LayOutButtons has put it there.
    BRect bounds = Bounds();
    fBackground = new BView(bounds, "background", B_FOLLOW_ALL, B_WILL_DRAW);
    fBackground->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    AddChild(fBackground);

    fPathBar = new PathBar(BRect(kMargin, kMargin, bounds.right - kMargin, kMargin + 22), "path",
        new BMessage(kMsgGoTo));
    fBackground->AddChild(fPathBar);

    // Leaves 30 pixels for the button row. At the starting height bounds.bottom is 379, so the row
    // begins at 339 and the list ends at 329.
    float buttonsTop = bounds.bottom - kMargin - 30;
    BRect listFrame(kMargin, kMargin + 32, bounds.right - kMargin - B_V_SCROLL_BAR_WIDTH,
        buttonsTop - kMargin);
    fList = new DirectoryListView(listFrame, "list");
    fBackground->AddChild(fList);
    fScrollBar = new BScrollBar(BRect(listFrame.right + 1, listFrame.top,
                                    listFrame.right + B_V_SCROLL_BAR_WIDTH, listFrame.bottom),
        "scrollbar", 0, 0, B_VERTICAL);
    fBackground->AddChild(fScrollBar);
    fList->SetScrollBar(fScrollBar);

    // The 10 by 10 frames are placeholders; LayOutButtons gives both buttons their real place and
    // size once their labels are known.
    fCancelButton = new BButton(BRect(0, 0, 10, 10), "cancel", "Cancel", new BMessage(kMsgCancel),
        B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
    fDefaultButton = new BButton(BRect(0, 0, 10, 10), "default",
        fMode == B_SAVE_PANEL ? "Save" : "Open", new BMessage(kMsgDefault),
        B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
    fCancelButton->SetFontSize(12);
    fDefaultButton->SetFontSize(12);
    fDefaultButton->MakeDefault(true);
    fBackground->AddChild(fCancelButton);
    fBackground->AddChild(fDefaultButton);
    LayOutButtons();

    // An open panel has no name field, and fNameField stays null there. Code that both modes can
    // reach has to test the mode or the pointer first.
    if (fMode == B_SAVE_PANEL) {
        BRect cancel = fCancelButton->Frame();
        float height = 24;
        // Centres the field on the Cancel button, on a whole pixel: a button from 100 to 130 gives
        // (230 - 24) / 2 = 103, so the field runs from 103 to 127.
        float top = std::floor((cancel.top + cancel.bottom - height) / 2);
        fNameField = new BTextControl(BRect(kMargin, top, cancel.left - 2 * kButtonGap, top + height),
            "name", "Name:", "", nullptr, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
        fBackground->AddChild(fNameField);
    }
}

// Places the buttons from the right edge leftwards, the default one first, since Cancel's place
// depends on how wide the default one came out. It uses the current bounds, so it can run again
// after a label change.
void FilePanelWindow::LayOutButtons()
{
    BRect bounds = Bounds();
    const float inset = BButton::kDefaultFrameInset;
    float height = 0;
    float widths[2];
    BButton* buttons[2] = {fCancelButton, fDefaultButton};
    for (int i = 0; i < 2; i++) {
        buttons[i]->GetPreferredSize(&widths[i], &height);
        // A short label still gets the usual alert button width; a longer one widens the button.
        widths[i] = std::max(widths[i], BAlert::kUsualButtonWidth);
    }
    float bottom = bounds.bottom - kMargin - inset;
    float right = bounds.right - kMargin - inset;
    BRect defaultFrame(right - widths[1] + 1, bottom - height + 1, right, bottom);
    // A negative inset grows the frame. The button's face was placed `inset` inside the margin, so
    // the grown frame ends exactly on the margin, and the face lines up with Cancel, which has no
    // such border.
    defaultFrame.InsetBy(-inset, -inset);
    fDefaultButton->MoveTo(defaultFrame.LeftTop());
    fDefaultButton->ResizeTo(defaultFrame.Width(), defaultFrame.Height());
    float cancelRight = defaultFrame.left - kButtonGap;
    fCancelButton->MoveTo(cancelRight - widths[0] + 1, bottom - height + 1);
    // ResizeTo takes the distance between the edges, one less than the pixel count: a button 80
    // pixels wide is resized to 79.
    fCancelButton->ResizeTo(widths[0] - 1, height - 1);
}

// #pragma mark - Showing

void FilePanelWindow::ShowPanel()
{
    // A panel already on screen only comes to the front; its selection, its typed name and its
    // running timer are left alone.
    if (!IsHidden()) {
        Activate();
        return;
    }
    // No timer runs while the panel is hidden, so the listing may be out of date by now.
    ListAgain();
    if (fNameField != nullptr) {
        fNameField->MakeFocus(true);
        fNameField->SelectAll();
    } else {
        fList->MakeFocus(true);
    }
    Show();
    fWatch = std::make_unique<BMessageRunner>(BMessenger(this), BMessage(kMsgCheck), kWatchInterval);
}

void FilePanelWindow::HidePanel()
{
    // Dropping the runner ends the timer. This comes before the hidden test, so the timer is gone
    // even if the window was already hidden.
    fWatch.reset();
    if (!IsHidden())
        Hide();
}

bool FilePanelWindow::QuitRequested()
{
    // The close box cancels; the panel lives on until its owner deletes it.
    if (!IsHidden())
        Cancel();
    return false;
}

// #pragma mark - Settings

void FilePanelWindow::SetPanelMessage(const BMessage* message)
{
    // Keeps its own copy, so the caller may drop or change its message afterwards. Null brings
    // back the default codes used by Choose, SendSave and Cancel.
    fMessage = message != nullptr ? std::make_unique<BMessage>(*message) : nullptr;
}

void FilePanelWindow::SetFilter(BRefFilter* filter)
{
    // The pointer is kept without ownership, so the filter has to live as long as it is set here.
    // Listing again applies it to the current folder at once.
    fFilter = filter;
    ListAgain();
}

void FilePanelWindow::SetFlavors(uint32 flavors)
{
    // Zero falls back to plain files, since CanChoose would refuse every entry with no bit set.
    // The new listing also works out again which rows are dimmed.
    fFlavors = flavors != 0 ? flavors : B_FILE_NODE;
    ListAgain();
}

void FilePanelWindow::SetSaveText(const char* text)
{
    if (fNameField == nullptr)
        return;
    fNameField->SetText(text);
    fNameField->SelectAll();
}

void FilePanelWindow::SetButtonLabel(file_panel_button button, const char* label)
{
    BButton* target = button == B_CANCEL_BUTTON ? fCancelButton : fDefaultButton;
    // A new label can change the button's preferred width, which also shifts Cancel, so both are
    // laid out again.
    target->SetLabel(label);
    LayOutButtons();
}

// #pragma mark - The folder

std::string FilePanelWindow::PathOf(const DirectoryItem& item) const
{
    // The root already ends in a slash: "/" and "etc" give "/etc", while "/home" and "work" give
    // "/home/work".
    return fPath == "/" ? "/" + item.name : fPath + "/" + item.name;
}

bool FilePanelWindow::CanChoose(const DirectoryItem& item) const
{
    // A link passes as a link when that flavor is set, whatever it leads to. Otherwise isDirectory
    // decides: with only B_DIRECTORY_NODE set, a plain file is refused.
    if (item.isLink && (fFlavors & B_SYMLINK_NODE) != 0)
        return true;
    return (fFlavors & (item.isDirectory ? B_DIRECTORY_NODE : B_FILE_NODE)) != 0;
}

void FilePanelWindow::GoTo(const std::string& path, const std::string& select)
{
    // `path` may be fPath itself, as ListAgain passes it, so it is normalized into a separate
    // object before fPath is assigned. From there on only fPath is used.
    BPath normal(path.c_str());
    fPath = normal.InitCheck() == B_OK ? normal.Path() : path;
    // A folder that cannot be read is shown empty, with its error (below).
    (void)fListing.Read(fPath, fFilter);
    *fStamp = Stamp::Of(fPath);

    // Runs parallel to the listing: element i belongs to item i. Folders are not dimmed even when
    // they cannot be chosen, because they can still be opened.
    std::vector<bool> dimmed;
    for (const DirectoryItem& item : fListing.Items())
        dimmed.push_back(!item.isDirectory && !CanChoose(item));
    fList->SetItems(fListing.Items(), std::move(dimmed));
    if (fListing.Status() != B_OK)
        fList->SetEmptyText(std::string("This folder cannot be read: ")
            + strerror_status(fListing.Status()));
    else
        fList->SetEmptyText("This folder is empty.");
    fPathBar->SetPath(fPath);
    if (!select.empty())
        fList->Select(fList->IndexOf(select));
}

void FilePanelWindow::ListAgain()
{
    const DirectoryItem* selected = SelectedItem();
    // GoTo replaces the items, so the name is copied before the pointer can go stale. The
    // selection is found again by name, as its index may have moved.
    std::string name = selected != nullptr ? selected->name : "";
    int32 top = fList->TopRow();
    GoTo(fPath, name);
    fList->ScrollToRow(top);
    if (const DirectoryItem* item = SelectedItem())
        fList->Select(fList->IndexOf(item->name));
}

void FilePanelWindow::Refresh()
{
    ListAgain();
}

void FilePanelWindow::CheckDirectory()
{
    // One stat per tick decides, and the folder is read only on a difference. GoTo stores the new
    // stamp, so one change leads to one new listing. Writing into an existing file leaves the
    // folder's time alone and causes none.
    if (!(Stamp::Of(fPath) == *fStamp))
        ListAgain();
}

const DirectoryItem* FilePanelWindow::SelectedItem() const
{
    // Callers have to expect null, and must not keep the pointer across a GoTo.
    return fList->ItemAt(fList->CurrentSelection());
}

void FilePanelWindow::GoUp()
{
    BPath path(fPath.c_str());
    BPath parent;
    // The root has no parent, so this beeps there. Elsewhere the folder just left is selected:
    // going up from "/home/work" shows "/home" with "work" picked.
    if (path.GetParent(&parent) != B_OK) {
        beep();
        return;
    }
    GoTo(parent.Path(), path.Leaf());
}

void FilePanelWindow::OpenSelectedFolder()
{
    const DirectoryItem* item = SelectedItem();
    if (item == nullptr || !item->isDirectory) {
        beep();
        return;
    }
    GoTo(PathOf(*item));
}

// #pragma mark - Choosing

void FilePanelWindow::Invoked(int32 index)
{
    const DirectoryItem* item = fList->ItemAt(index);
    if (item == nullptr)
        return;
    // Invoking a folder opens it in both modes, even if the flavors allow choosing it; such a
    // folder is chosen through DefaultAction.
    if (item->isDirectory) {
        GoTo(PathOf(*item));
        return;
    }
    if (fMode == B_SAVE_PANEL) {
        fNameField->SetText(item->name.c_str());
        SaveAs(item->name);
        return;
    }
    if (CanChoose(*item))
        Choose(item->ref);
    else
        beep();
}

void FilePanelWindow::SelectionChanged(int32 index)
{
    const DirectoryItem* item = fList->ItemAt(index);
    // Selecting a folder leaves the typed name alone, so the user can look through folders without
    // losing it.
    if (fMode == B_SAVE_PANEL && item != nullptr && !item->isDirectory)
        fNameField->SetText(item->name.c_str());
}

void FilePanelWindow::DefaultAction()
{
    if (fMode == B_SAVE_PANEL) {
        // A folder picked in the list opens; otherwise the name counts.
        const DirectoryItem* item = SelectedItem();
        // The focus tells what the user means: with the name field active, a folder still selected
        // in the list must not override the typed name.
        if (item != nullptr && item->isDirectory && fList->IsFocus()) {
            GoTo(PathOf(*item));
            return;
        }
        SaveAs(fNameField->Text());
        return;
    }
    const DirectoryItem* item = SelectedItem();
    // With nothing selected, the shown folder itself is the choice, provided folders may be
    // chosen.
    if (item == nullptr) {
        entry_ref here;
        if ((fFlavors & B_DIRECTORY_NODE) != 0 && BEntry(fPath.c_str()).GetRef(&here) == B_OK)
            Choose(here);
        else
            beep();
        return;
    }
    // A selected folder is opened only if it cannot be chosen. With both file and directory
    // flavors set, it is sent to the target instead.
    if (item->isDirectory && !CanChoose(*item)) {
        GoTo(PathOf(*item));
        return;
    }
    if (CanChoose(*item))
        Choose(item->ref);
    else
        beep();
}

void FilePanelWindow::Choose(const entry_ref& ref)
{
    // Works on a copy, so refs do not pile up in fMessage when the panel is used more than once.
    BMessage message(fMessage != nullptr ? *fMessage : BMessage(B_REFS_RECEIVED));
    message.AddRef("refs", &ref);
    fTarget.SendMessage(&message);
    Done();
}

void FilePanelWindow::SaveAs(const std::string& name)
{
    // The name has to be a single path component; "../notes" is refused for its slash, so the file
    // stays in the shown folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        beep();
        return;
    }
    std::string path = fPath == "/" ? "/" + name : fPath + "/" + name;
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        // Typing a folder's name goes there, as choosing it would.
        GoTo(path);
        fNameField->SetText("");
        return;
    }
    // lstat looks at the entry itself, so a link whose target is gone still counts as existing and
    // brings up the question.
    if (::lstat(path.c_str(), &info) == 0) {
        AskToReplace(name);
        return;
    }
    SendSave(name);
}

void FilePanelWindow::AskToReplace(const std::string& name)
{
    std::string text = "The file \"" + name + "\" already exists. Replace it?";
    auto* alert = new BAlert("", text.c_str(), "Cancel", "Replace", nullptr, B_WIDTH_AS_USUAL,
        B_WARNING_ALERT);
    alert->SetShortcut(0, B_ESCAPE);
    auto* answer = new BMessage(kMsgReplace);
    // Go with an invoker returns before the user answers, so the name travels inside the answer
    // and comes back with kMsgReplace.
    answer->AddString("name", name);
    alert->Go(new BInvoker(answer, this));
}

// Writes no file: it sends the folder's ref and the name, and leaves the saving to the receiver.
void FilePanelWindow::SendSave(const std::string& name)
{
    entry_ref directory;
    if (BEntry(fPath.c_str()).GetRef(&directory) != B_OK) {
        // The root folder has no reference to name it by.
        beep();
        return;
    }
    BMessage message(fMessage != nullptr ? *fMessage : BMessage(B_SAVE_REQUESTED));
    message.AddRef("directory", &directory);
    message.AddString("name", name);
    fTarget.SendMessage(&message);
    Done();
}

void FilePanelWindow::Done()
{
    // With hiding switched off, the panel stays open for another choice.
    if (fHideWhenDone)
        HidePanel();
}

void FilePanelWindow::Cancel()
{
    BMessage cancel(B_CANCEL);
    // Names the request that was called off: the custom message's code if one is set, otherwise
    // the default code of the mode. Unlike Done, cancelling hides the panel whatever fHideWhenDone
    // says.
    cancel.AddInt32("old_what",
        static_cast<int32>(fMessage != nullptr ? fMessage->what
                                               : fMode == B_SAVE_PANEL ? B_SAVE_REQUESTED : B_REFS_RECEIVED));
    cancel.AddPointer("source", fPanel);
    fTarget.SendMessage(&cancel);
    HidePanel();
}

// #pragma mark - Messages

bool FilePanelWindow::HandleKey(BMessage* message)
{
    const char* bytes = message->GetString("bytes", "");
    // Only single-byte keys are handled here; an empty string or a character of several UTF-8
    // bytes is passed on.
    if (bytes[0] == '\0' || bytes[1] != '\0')
        return false;
    uint32 modifiers = static_cast<uint32>(message->GetInt32("modifiers", 0));
    bool option = (modifiers & B_OPTION_KEY) != 0;
    switch (bytes[0]) {
        case B_ESCAPE:
            Cancel();
            return true;
        case B_ENTER:
            DefaultAction();
            return true;
        case B_BACKSPACE:
            GoUp();
            return true;
        case B_TAB:
            if (fNameField != nullptr) {
                if (fNameField->IsFocus())
                    fList->MakeFocus(true);
                else
                    fNameField->MakeFocus(true);
            }
            // Tab is used up even without a name field, where it has no effect.
            return true;
        case B_UP_ARROW:
        case B_DOWN_ARROW:
        case B_PAGE_UP:
        case B_PAGE_DOWN:
            if (option) {
                if (bytes[0] == B_UP_ARROW)
                    GoUp();
                else if (bytes[0] == B_DOWN_ARROW)
                    OpenSelectedFolder();
                // Option with a page key ends here too, used up without doing anything.
                return true;
            }
            if (!fList->IsFocus()) {
                // From the name field: the list still follows the arrows.
                fList->KeyDown(bytes, 1);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void FilePanelWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case B_KEY_DOWN:
            if (!HandleKey(message))
                BWindow::MessageReceived(message);
            break;
        case kMsgCancel:
            Cancel();
            break;
        case kMsgDefault:
            DefaultAction();
            break;
        case kMsgGoTo:
            GoTo(message->GetString("path", fPath.c_str()));
            break;
        case kMsgReplace:
            // The alert reports the index of the pressed button: 0 is Cancel and 1 is Replace. A
            // missing answer counts as Cancel.
            if (message->GetInt32("which", 0) == 1)
                SendSave(message->GetString("name", ""));
            break;
        case kMsgCheck:
            CheckDirectory();
            break;
        case DirectoryListView::kInvoked:
            Invoked(message->GetInt32("index", -1));
            break;
        case DirectoryListView::kSelectionChanged:
            SelectionChanged(message->GetInt32("index", -1));
            break;
        default:
            BWindow::MessageReceived(message);
            break;
    }
}
