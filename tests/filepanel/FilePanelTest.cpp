/*
 * Drives open and save panels on the test desktop with mouse and keyboard and checks both what
 * they show and what they send. A panel is made on a folder of a temporary tree with a recorder as
 * its target, then shown, and the desktop is left to settle before a test looks at it. Results
 * come back as messages: the panel's own code for a choice, B_CANCEL for giving up. Because a
 * panel's window runs in its own thread, its state is read through a helper that holds the
 * window's lock, and changes that arrive by themselves are waited for.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Alert.h"
#include "AppDefs.h"
#include "Button.h"
#include "Errors.h"
#include "FilePanelTestSupport.h"
#include "Keys.h"
#include "Path.h"
#include "PathBar.h"
#include "ScrollBar.h"
#include "TextControl.h"
#include "View.h"
#include "Window.h"

using namespace filepanel_test;

namespace {

// A missing ref leaves the result empty, which then fails the comparison with the expected file.
entry_ref RefIn(const BMessage& message, const char* name)
{
    entry_ref ref;
    message.FindRef(name, &ref);
    return ref;
}

// A panel as the program makes it: target, start folder, its own message,
// modal, hidden when done.
class FilePanelTest : public ::testing::Test {
protected:
    // Makes the panel without showing it, so a test can still set the save text or a button label
    // first.
    std::unique_ptr<BFilePanel> MakePanel(file_panel_mode mode, const std::string& directory,
        uint32 flavors = 0)
    {
        BMessenger target(recorder.Get());
        entry_ref start;
        EXPECT_EQ(BPath(directory.c_str()).GetRef(&start), B_OK);
        // Opening and saving get different codes, so the recorder can tell which kind of panel has
        // answered.
        BMessage message(mode == B_OPEN_PANEL ? kOpenCode : kSaveCode);
        return std::make_unique<BFilePanel>(mode, &target, &start, flavors, false, &message,
            nullptr, true, true);
    }
    // Returns only once the desktop is idle, so the folder's content can be checked straight away.
    std::unique_ptr<BFilePanel> ShowPanel(file_panel_mode mode, const std::string& directory,
        uint32 flavors = 0)
    {
        std::unique_ptr<BFilePanel> panel = MakePanel(mode, directory, flavors);
        panel->Show();
        EXPECT_TRUE(desktop.WaitIdle());
        return panel;
    }
    entry_ref RefOf(const std::string& path)
    {
        entry_ref ref;
        EXPECT_EQ(BPath(path.c_str()).GetRef(&ref), B_OK);
        return ref;
    }

    // Members go in reverse order, so the desktop outlasts the recorder and the tree. The panels
    // are locals of the test bodies and are gone before any of these.
    TestDesktop desktop;
    RecorderGuard recorder;
    Tree tree;
};

TEST_F(FilePanelTest, ShowsTheFolderItStartsIn)
{
    auto panel = ShowPanel(B_OPEN_PANEL, tree.root.Path());
    EXPECT_TRUE(panel->IsShowing());
    EXPECT_EQ(panel->PanelMode(), B_OPEN_PANEL);
    EXPECT_EQ(ShownPath(*panel), tree.root.Path());
    EXPECT_EQ(ListedNames(*panel), (std::vector<std::string>{"Drums", "Songs", "beat 2.tbx",
                                       "beat 10.tbx", "readme.txt", "Ärger über Ümlaute.tbx", "ドラム.tbx"}));
    entry_ref directory;
    EXPECT_EQ(panel->GetPanelDirectory(&directory), B_OK);
    EXPECT_EQ(directory, RefOf(tree.root.Path()));
    EXPECT_TRUE(panel->Window()->IsActive());
}

TEST_F(FilePanelTest, DoubleClickingAFileChoosesItAndHidesThePanel)
{
    auto panel = ShowPanel(B_OPEN_PANEL, tree.root.Path());
    DoubleClickRow(desktop, *panel, "Ärger über Ümlaute.tbx");
    ASSERT_TRUE(desktop.WaitIdle());
    // Collected only after the desktop is idle, because the choice travels as a message to another
    // thread.
    std::vector<BMessage> chosen = recorder->Of(kOpenCode);
    ASSERT_EQ(chosen.size(), 1u);
    entry_ref ref;
    ASSERT_EQ(chosen[0].FindRef("refs", &ref), B_OK);
    EXPECT_EQ(ref, RefOf(tree / "Ärger über Ümlaute.tbx"));
    EXPECT_FALSE(panel->IsShowing()) << "hidden when done";
    EXPECT_TRUE(recorder->Of(B_CANCEL).empty()) << "a choice is no cancel";
}

TEST_F(FilePanelTest, EnterChoosesTheSelectedFile)
{
    auto panel = ShowPanel(B_OPEN_PANEL, tree.root.Path());
    ClickRow(desktop, *panel, "beat 10.tbx");
    // No message of any kind may have been sent yet, not even a cancel.
    EXPECT_TRUE(recorder->Messages().empty()) << "a single click only selects";
    desktop.PressKey(B_ENTER_KEY);
    ASSERT_TRUE(desktop.WaitIdle());
    std::vector<BMessage> chosen = recorder->Of(kOpenCode);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(RefIn(chosen[0], "refs"), RefOf(tree / "beat 10.tbx"));
}

TEST_F(FilePanelTest, TheKeyboardAloneFindsAndChoosesAFile)
{
    auto panel = ShowPanel(B_OPEN_PANEL, tree.root.Path());
    // Nothing is selected at first, so Down starts with the first row.
    desktop.PressKey(B_DOWN_ARROW_KEY);
    EXPECT_EQ(SelectedName(*panel), "Drums");
    desktop.PressKey(kEndKey);
    EXPECT_EQ(SelectedName(*panel), "ドラム.tbx");
    TypeText(desktop, "be");
    EXPECT_EQ(SelectedName(*panel), "beat 2.tbx") << "typing selects by the first letters";
    // Continues the letters typed just before: "be" and "at 1" together make "beat 1", which fits
    // only "beat 10.tbx". If each burst started afresh, "at 1" would match nothing.
    TypeText(desktop, "at 1");
    EXPECT_EQ(SelectedName(*panel), "beat 10.tbx");
    desktop.PressKey(B_UP_ARROW_KEY);
    EXPECT_EQ(SelectedName(*panel), "beat 2.tbx");
    desktop.PressKey(B_ENTER_KEY);
    ASSERT_TRUE(desktop.WaitIdle());
    ASSERT_EQ(recorder->Of(kOpenCode).size(), 1u);
    EXPECT_EQ(RefIn(recorder->Of(kOpenCode)[0], "refs"), RefOf(tree / "beat 2.tbx"));
}

TEST_F(FilePanelTest, GoesDownIntoFoldersAndUpAgain)
{
    auto panel = ShowPanel(B_OPEN_PANEL, tree.root.Path());
    DoubleClickRow(desktop, *panel, "Drums");
    EXPECT_EQ(ShownPath(*panel), tree / "Drums");
    EXPECT_EQ(ListedNames(*panel), (std::vector<std::string>{"Kicks", "kick.tbx"}));
    DoubleClickRow(desktop, *panel, "Kicks");
    EXPECT_EQ(ShownPath(*panel), tree / "Drums/Kicks");
    // An empty folder shows a text of its own, different from the one for a folder that cannot be
    // read.
    EXPECT_EQ(Locked(*panel, [](FilePanelWindow* w) { return w->List()->EmptyText(); }),
        "This folder is empty.");

    desktop.PressKey(B_BACKSPACE_KEY);
    EXPECT_EQ(ShownPath(*panel), tree / "Drums") << "Backspace goes to the parent";
    EXPECT_EQ(SelectedName(*panel), "Kicks") << "the folder it came from is selected";
    desktop.PressKey(B_UP_ARROW_KEY, B_OPTION_KEY | B_LEFT_OPTION_KEY);
    EXPECT_EQ(ShownPath(*panel), tree.root.Path()) << "Option+Up goes to the parent";
    EXPECT_EQ(SelectedName(*panel), "Drums");
    desktop.PressKey(B_DOWN_ARROW_KEY, B_OPTION_KEY | B_LEFT_OPTION_KEY);
    EXPECT_EQ(ShownPath(*panel), tree / "Drums") << "Option+Down opens the selected folder";
    // Opening "Drums" leaves nothing selected in it. Had a row such as "Kicks" been selected,
    // Enter would have acted on it.
    desktop.PressKey(B_ENTER_KEY);
    EXPECT_EQ(ShownPath(*panel), tree / "Drums") << "Enter without a selection chooses nothing";
    EXPECT_TRUE(recorder->Messages().empty());
}

TEST_F(FilePanelTest, ClickingAFolderInThePathGoesThere)
{
    auto panel = ShowPanel(B_OPEN_PANEL, tree / "Drums/Kicks");
    // The segments are copied out under the lock, so labels and frames can be used afterwards
    // without holding the window.
    std::vector<PathBar::Segment> segments =
        Locked(*panel, [](FilePanelWindow* w) { return w->PathField()->Segments(); });
    ASSERT_GE(segments.size(), 3u);
    EXPECT_EQ(segments.back().label, "Kicks");
    // Counted from the end, since the number of folders above the temporary tree differs between
    // machines: "Kicks" is last, "Drums" the one before, and the tree's root the third.
    const PathBar::Segment& root = segments[segments.size() - 3];
    EXPECT_EQ(root.path, tree.root.Path());
    BRect frame = root.frame;
    // The middle of the segment, rounded down to whole pixels, keeps the click clear of its
    // neighbours.
    desktop.Click(PanelWindow(*panel)->PathField(),
        BPoint(std::floor((frame.left + frame.right) / 2), std::floor((frame.top + frame.bottom) / 2)));
    EXPECT_EQ(ShownPath(*panel), tree.root.Path());
    EXPECT_GE(ListedNames(*panel).size(), 7u);
}

TEST_F(FilePanelTest, TypingANameAndSavingSendsTheFolderAndTheName)
{
    auto panel = ShowPanel(B_SAVE_PANEL, tree / "Songs");
    EXPECT_EQ(panel->PanelMode(), B_SAVE_PANEL);
    BTextControl* field = PanelWindow(*panel)->NameField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(Locked(*panel, [&](FilePanelWindow*) { return field->IsFocus(); }))
        << "the name field has the focus";
    // Backspace leaves "Groov", two steps left put the cursor after "Gro", and the umlaut makes it
    // "Groüov". End and the remaining text give "Groüove №1.tbx". The umlaut is two bytes in
    // UTF-8, so the cursor has to move by characters and not by bytes.
    TypeText(desktop, "Groove");
    desktop.PressKey(B_BACKSPACE_KEY);
    desktop.PressKey(B_LEFT_ARROW_KEY);
    desktop.PressKey(B_LEFT_ARROW_KEY);
    TypeText(desktop, "ü");
    desktop.PressKey(kEndKey);
    TypeText(desktop, "e №1.tbx");
    // The text is copied to a string while the lock is held. That copy lives until the end of the
    // statement, long enough for the comparison.
    EXPECT_STREQ(Locked(*panel, [&](FilePanelWindow*) { return std::string(field->Text()); }).c_str(),
        "Groüove №1.tbx");
    EXPECT_EQ(ShownPath(*panel), tree / "Songs") << "Backspace in the field edits the name";

    // Selects the whole name, so the next typed text replaces it instead of being added.
    desktop.PressKey(0x3c, B_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY);   // Ctrl+A
    TypeText(desktop, "Funk.tbx");
    desktop.PressKey(B_ENTER_KEY);
    ASSERT_TRUE(desktop.WaitIdle());
    std::vector<BMessage> saved = recorder->Of(kSaveCode);
    ASSERT_EQ(saved.size(), 1u);
    // A save sends the folder as a ref and the name as plain text, since the file itself need not
    // exist yet.
    EXPECT_EQ(RefIn(saved[0], "directory"), RefOf(tree / "Songs"));
    EXPECT_STREQ(saved[0].GetString("name", ""), "Funk.tbx");
    EXPECT_FALSE(panel->IsShowing());
}

TEST_F(FilePanelTest, SaveTextAndAClickedFileNameTheFile)
{
    auto panel = MakePanel(B_SAVE_PANEL, tree.root.Path());
    // Set before the first Show, so the test also covers that the text and the label last until
    // the window appears.
    panel->SetSaveText("Untitled.tbx");
    panel->SetButtonLabel(B_DEFAULT_BUTTON, "Write");
    panel->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    FilePanelWindow* window = PanelWindow(*panel);
    EXPECT_STREQ(Locked(*panel, [&](FilePanelWindow*) { return std::string(window->NameField()->Text()); }).c_str(),
        "Untitled.tbx");
    EXPECT_STREQ(Locked(*panel, [&](FilePanelWindow*) { return std::string(window->DefaultButton()->Label()); }).c_str(),
        "Write");
    // A click on a file in a save panel takes its name over in place of the suggested one. Nothing
    // is saved by it.
    ClickRow(desktop, *panel, "readme.txt");
    EXPECT_STREQ(Locked(*panel, [&](FilePanelWindow*) { return std::string(window->NameField()->Text()); }).c_str(),
        "readme.txt");
}

TEST_F(FilePanelTest, SavingOverAnExistingFileAsksFirst)
{
    auto panel = ShowPanel(B_SAVE_PANEL, tree.root.Path());
    TypeText(desktop, "beat 2.tbx");
    desktop.PressKey(B_ENTER_KEY);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(recorder->Of(kSaveCode).empty()) << "saved over a file without asking";

    // Looks through the running loopers for an alert and gives the first one found, or null when
    // none is up.
    auto findAlert = [] {
        for (int32 i = 0; i < BLooper::CountLoopers(); i++) {
            BLooper* looper = BLooper::LooperAt(i);
            if (auto* alert = dynamic_cast<BAlert*>(looper))
                return alert;
        }
        return static_cast<BAlert*>(nullptr);
    };
    BAlert* alert = findAlert();
    // Everything below goes through this pointer, so the test stops here when no question was
    // asked.
    ASSERT_NE(alert, nullptr);
    EXPECT_STREQ(alert->Text(), "The file \"beat 2.tbx\" already exists. Replace it?");
    EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Cancel");
    EXPECT_STREQ(alert->ButtonAt(1)->Label(), "Replace");
    // The alert lies in front and takes the Escape. The panel must not see it, or it would close
    // as well.
    desktop.PressKey(B_ESCAPE_KEY);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(recorder->Of(kSaveCode).empty());
    EXPECT_TRUE(panel->IsShowing()) << "after Cancel the user picks another name";

    // The name is still in the field after Cancel, so Enter alone repeats the attempt and brings
    // up a new alert.
    desktop.PressKey(B_ENTER_KEY);
    ASSERT_TRUE(desktop.WaitIdle());
    ASSERT_TRUE(WaitUntil([&] { return findAlert() != nullptr; }));
    // Looked up again, as the earlier pointer belongs to the alert that was dismissed.
    alert = findAlert();
    desktop.Click(alert->ButtonAt(1), BPoint(10, 10));
    ASSERT_TRUE(WaitUntil([&] { return !recorder->Of(kSaveCode).empty(); }));
    std::vector<BMessage> saved = recorder->Of(kSaveCode);
    // Exactly one: the cancelled attempt must not be sent late, once the second one is confirmed.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_STREQ(saved[0].GetString("name", ""), "beat 2.tbx");
}

TEST_F(FilePanelTest, TypingAFolderNameGoesIntoIt)
{
    auto panel = ShowPanel(B_SAVE_PANEL, tree.root.Path());
    // "Drums" exists as a folder, so Enter opens it instead of asking whether to replace it.
    TypeText(desktop, "Drums");
    desktop.PressKey(B_ENTER_KEY);
    EXPECT_EQ(ShownPath(*panel), tree / "Drums");
    EXPECT_TRUE(recorder->Messages().empty());
    TypeText(desktop, "a/b");
    desktop.PressKey(B_ENTER_KEY);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(recorder->Messages().empty()) << "a name with a slash is refused";
    // The refusal can be heard: at least one beep, with no message sent.
    EXPECT_GE(desktop.Beeps(), 1);
}

struct CancelCase {
    const char* name;
    file_panel_mode mode;
    int gesture;   // 0 the Cancel button, 1 Escape, 2 the close box
};

TEST_F(FilePanelTest, CancellingSendsNoChoiceButACancelNotice)
{
    const CancelCase cases[] = {
        {"Cancel button, open", B_OPEN_PANEL, 0},
        {"Escape, open", B_OPEN_PANEL, 1},
        {"close box, open", B_OPEN_PANEL, 2},
        {"Cancel button, save", B_SAVE_PANEL, 0},
        {"Escape, save", B_SAVE_PANEL, 1},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the single message expected below cannot be left over
        // from an earlier one.
        RecorderGuard target;
        BMessenger messenger(target.Get());
        // No message of its own is given here, so the panel falls back on the standard codes,
        // which the cancel notice then reports in "old_what".
        auto panel = std::make_unique<BFilePanel>(c.mode, &messenger, nullptr, 0, false, nullptr,
            nullptr, true, true);
        // The panel was made without a start folder, so it gets one before it is shown.
        panel->SetPanelDirectory(tree.root.Path().c_str());
        panel->Show();
        ASSERT_TRUE(desktop.WaitIdle());
        FilePanelWindow* window = PanelWindow(*panel);
        if (c.gesture == 0) {
            BButton* cancel = window->CancelButton();
            desktop.Click(cancel, BPoint(10, 8));
        } else if (c.gesture == 1) {
            desktop.PressKey(B_ESCAPE_KEY);
        } else {
            desktop.CloseBox(window);
        }
        ASSERT_TRUE(desktop.WaitIdle());
        std::vector<BMessage> messages = target->Messages();
        // One message and no more, whichever way the panel is cancelled: hiding it must not send a
        // second notice.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].what, B_CANCEL);
        EXPECT_EQ(static_cast<uint32>(messages[0].GetInt32("old_what", 0)),
            c.mode == B_OPEN_PANEL ? B_REFS_RECEIVED : B_SAVE_REQUESTED);
        // The notice names the panel it comes from, so a target that serves several panels can
        // tell them apart.
        EXPECT_EQ(messages[0].GetPointer("source", nullptr), panel.get());
        EXPECT_FALSE(panel->IsShowing());
        EXPECT_EQ(panel->Window()->Frame().Width() > 0, true) << "the panel lives on";
    }
}

TEST_F(FilePanelTest, AFolderThatCannotBeReadShowsWhy)
{
    auto panel = ShowPanel(B_OPEN_PANEL, tree.root.Path());
    // A plain file given as the folder makes the reading fail with B_NOT_A_DIRECTORY.
    panel->SetPanelDirectory((tree / "readme.txt").c_str());
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(ListedNames(*panel).empty());
    EXPECT_EQ(Locked(*panel, [](FilePanelWindow* w) { return w->List()->EmptyText(); }),
        std::string("This folder cannot be read: ") + strerror_status(B_NOT_A_DIRECTORY));
    // Enter, Down and a typed letter all work on rows, and here there are none. Each must pass
    // without effect.
    desktop.PressKey(B_ENTER_KEY);
    desktop.PressKey(B_DOWN_ARROW_KEY);
    TypeText(desktop, "x");
    EXPECT_TRUE(recorder->Messages().empty());
    desktop.PressKey(B_BACKSPACE_KEY);
    // The parent is worked out from the path shown, here "readme.txt", so it is found although the
    // listing failed.
    EXPECT_EQ(ShownPath(*panel), tree.root.Path()) << "the way up still works";
}

TEST_F(FilePanelTest, AFolderThatVanishesWhileShownIsReportedNotCrashedOn)
{
    std::filesystem::create_directories(tree / "Doomed/inner");
    WriteFile(tree / "Doomed/a.tbx");
    auto panel = ShowPanel(B_OPEN_PANEL, tree / "Doomed");
    // The two entries are the folder "inner" and the file "a.tbx".
    ASSERT_EQ(ListedNames(*panel).size(), 2u);
    // Selected before the folder is removed, so that Enter further down would choose a vanished
    // file if the selection outlived the listing.
    ClickRow(desktop, *panel, "a.tbx");
    std::filesystem::remove_all(tree / "Doomed");
    const std::string expected =
        std::string("This folder cannot be read: ") + strerror_status(B_ENTRY_NOT_FOUND);
    // The panel learns of the removal by itself and some time later, so this is polled. List and
    // text are read under one lock, which rules out a state halfway between them.
    ASSERT_TRUE(WaitUntil([&] {
        return Locked(*panel, [&](FilePanelWindow* w) {
            return w->List()->CountItems() == 0 && w->List()->EmptyText() == expected;
        });
    })) << "the panel did not notice the folder going";
    desktop.PressKey(B_ENTER_KEY);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(recorder->Of(kOpenCode).empty());
    desktop.PressKey(B_BACKSPACE_KEY);
    // Only "Doomed" was deleted. Its parent is still there to go back to.
    EXPECT_EQ(ShownPath(*panel), tree.root.Path());
}

TEST_F(FilePanelTest, NewEntriesShowUpWhileThePanelIsShown)
{
    auto panel = ShowPanel(B_OPEN_PANEL, tree / "Songs");
    WriteFile(tree / "Songs/fresh.tbx");
    // The folder starts empty and the new file is the only entry expected. No key or click prompts
    // the panel to read again.
    ASSERT_TRUE(WaitUntil([&] { return ListedNames(*panel) == std::vector<std::string>{"fresh.tbx"}; }));
}

TEST_F(FilePanelTest, ALongFolderScrollsByBarWheelAndKeys)
{
    std::filesystem::create_directories(tree / "Many");
    // Far more rows than fit into the list, and numbered so that "pattern 2" must come before
    // "pattern 10".
    for (int i = 1; i <= 150; i++)
        WriteFile(tree / ("Many/pattern " + std::to_string(i) + ".tbx"));
    auto panel = ShowPanel(B_OPEN_PANEL, tree / "Many");
    FilePanelWindow* window = PanelWindow(*panel);
    DirectoryListView* list = window->List();
    BScrollBar* bar = window->ScrollBar();
    // Both helpers fetch the value anew under the lock at each call, as the list moves between the
    // checks.
    auto top = [&] { return Locked(*panel, [&](FilePanelWindow*) { return list->TopRow(); }); };
    auto barValue = [&] { return Locked(*panel, [&](FilePanelWindow*) { return bar->Value(); }); };
    float min, max;
    Locked(*panel, [&](FilePanelWindow*) { bar->GetRange(&min, &max); return 0; });
    int32 visible = Locked(*panel, [&](FilePanelWindow*) { return list->VisibleRows(); });
    // The bar counts in rows and ends where the last row is still at the bottom: with 15 visible
    // rows the largest top row would be 135.
    EXPECT_EQ(max, 150 - visible);
    EXPECT_EQ(top(), 0);

    desktop.MoveTo(list, BPoint(50, 50));
    desktop.Wheel(0, 2);
    // Two notches of three rows each.
    EXPECT_EQ(top(), 6) << "three rows a notch";
    EXPECT_EQ(barValue(), 6.0f) << "the bar follows the list";

    BRect barBounds = Locked(*panel, [&](FilePanelWindow*) { return bar->Bounds(); });
    desktop.Click(bar, BPoint(5, barBounds.bottom - 4));   // the down arrow
    // One click on the arrow moves by a single row, from 6 to 7.
    EXPECT_EQ(top(), 7);
    BRect thumb = Locked(*panel, [&](FilePanelWindow*) { return bar->ThumbFrame(); });
    // The pointer ends 200 pixels below the bar. The value has to stop at its maximum instead of
    // following the pointer further.
    desktop.Drag(bar, BPoint(5, (thumb.top + thumb.bottom) / 2), bar,
        BPoint(5, barBounds.bottom + 200));
    EXPECT_EQ(top(), 150 - visible) << "dragging the thumb to the end shows the end";

    desktop.PressKey(kHomeKey);
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(SelectedName(*panel), "pattern 1.tbx");
    desktop.PressKey(kPageDownKey);
    desktop.PressKey(kPageDownKey);
    int32 selected = Locked(*panel, [&](FilePanelWindow*) { return list->CurrentSelection(); });
    // A page moves one row less than is visible, so one row stays in sight as a guide: with 15
    // visible rows, two presses from row 0 reach row 28.
    EXPECT_EQ(selected, 2 * (visible - 1));
    EXPECT_TRUE(Locked(*panel, [&](FilePanelWindow*) { return list->RowFrame(selected).IsValid(); }))
        << "the selection is scrolled into view";
    DoubleClickRow(desktop, *panel, "pattern 140.tbx");
    ASSERT_TRUE(desktop.WaitIdle());
    ASSERT_EQ(recorder->Of(kOpenCode).size(), 1u);
    EXPECT_EQ(RefIn(recorder->Of(kOpenCode)[0], "refs"), RefOf(tree / "Many/pattern 140.tbx"));
}

TEST_F(FilePanelTest, FolderFlavorChoosesFoldersAndDimsFiles)
{
    auto panel = ShowPanel(B_OPEN_PANEL, tree.root.Path(), B_DIRECTORY_NODE);
    // In this mode a single click and Enter choose the folder itself, where a panel for files
    // would go into it.
    ClickRow(desktop, *panel, "Songs");
    desktop.PressKey(B_ENTER_KEY);
    ASSERT_TRUE(desktop.WaitIdle());
    ASSERT_EQ(recorder->Of(kOpenCode).size(), 1u);
    EXPECT_EQ(RefIn(recorder->Of(kOpenCode)[0], "refs"), RefOf(tree / "Songs"));

    // The choice has hidden the panel, so it is shown again. The same panel serves for a second
    // round.
    panel->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    DoubleClickRow(desktop, *panel, "readme.txt");
    ASSERT_TRUE(desktop.WaitIdle());
    // The count stays at the one from the first round.
    EXPECT_EQ(recorder->Of(kOpenCode).size(), 1u) << "a file cannot be chosen for a folder";
    DoubleClickRow(desktop, *panel, "Drums");
    EXPECT_EQ(ShownPath(*panel), tree / "Drums") << "a double-click still opens a folder";
    EXPECT_EQ(recorder->Of(kOpenCode).size(), 1u);
}

TEST_F(FilePanelTest, AModalPanelKeepsOtherWindowsFromInput)
{
    auto* other = new BWindow(BRect(700, 600, 899, 699), "Song", B_TITLED_WINDOW, 0);
    auto* counter = new CountingView(other->Bounds());
    other->AddChild(counter);
    other->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    auto panel = ShowPanel(B_OPEN_PANEL, tree.root.Path());
    // The clicks are meant for the other window while the modal panel is up, and none may reach
    // the view.
    desktop.Click(counter, BPoint(10, 10));
    desktop.Click(counter, BPoint(40, 40));
    EXPECT_EQ(counter->presses, 0);
    // Hiding is enough to give the other windows their input back, and the panel need not be
    // deleted for it.
    panel->Hide();
    ASSERT_TRUE(desktop.WaitIdle());
    other->Activate();
    ASSERT_TRUE(desktop.WaitIdle());
    desktop.Click(counter, BPoint(10, 10));
    // Exactly one press: the two blocked clicks are dropped and not delivered later.
    EXPECT_EQ(counter->presses, 1);
}

TEST_F(FilePanelTest, TheDirectoryIsRememberedAcrossShows)
{
    auto panel = ShowPanel(B_OPEN_PANEL, tree.root.Path());
    DoubleClickRow(desktop, *panel, "Drums");
    // Giving up also keeps the folder: it is remembered as soon as the panel goes there, not only
    // with a choice.
    desktop.PressKey(B_ESCAPE_KEY);
    ASSERT_TRUE(desktop.WaitIdle());
    entry_ref where;
    ASSERT_EQ(panel->GetPanelDirectory(&where), B_OK);
    EXPECT_EQ(where, RefOf(tree / "Drums"));
    // A save panel made from there starts there, as the program does when
    // it switches from opening to saving.
    auto save = MakePanel(B_SAVE_PANEL, where.Path());
    save->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(ShownPath(*save), tree / "Drums");
}

TEST_F(FilePanelTest, ScreenshotsOfBothModes)
{
    // Each round makes a panel of its own, with a typed name or a selected file, so the pictures
    // show both modes in use.
    for (file_panel_mode mode : {B_OPEN_PANEL, B_SAVE_PANEL}) {
        auto panel = ShowPanel(mode, tree.root.Path());
        if (mode == B_SAVE_PANEL) {
            TypeText(desktop, "New Groove.tbx");
        } else {
            ClickRow(desktop, *panel, "beat 10.tbx");
        }
        ASSERT_TRUE(desktop.WaitIdle());
        TestImage image = desktop.WindowPixels(panel->Window());
        // An empty image would mean that the window was not drawn, so it is ruled out before the
        // file is written.
        ASSERT_GT(image.width, 0);
        std::filesystem::path folder = std::filesystem::path(TBX_BINARY_DIR) / "test-screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(TestDesktop::WritePng(image,
            (folder / (mode == B_OPEN_PANEL ? "filepanel-open.png" : "filepanel-save.png")).string()));
        // Hidden and settled before it is deleted at the end of the round, so the next panel
        // starts on a clear desktop.
        panel->Hide();
        ASSERT_TRUE(desktop.WaitIdle());
    }
}

}   // namespace
