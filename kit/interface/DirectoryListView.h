#pragma once
// The list of a file panel: one row per entry with a small picture (folder,
// file, link), the name as the file system holds it and, for files, the
// size. One row at most is selected. Without rows it shows a line of text
// instead (an empty folder, a folder that cannot be read).
//
// It tells its window through messages: kSelectionChanged when the
// selection moves ("index", -1 for none) and kInvoked when a row is
// double-clicked ("index"). Enter goes on to the window, whose default
// button decides what it means.
//
// Keys with the focus: Up, Down, Page Up, Page Down, Home and End move the
// selection; typing selects the first row whose name starts with what was
// typed (within a second of the previous key; the same letter again moves
// on to the next such row). Keys with Command or Option held and keys it
// does not use go on to the window.

#include <string>
#include <vector>

#include "DirectoryListing.h"
#include "View.h"

class BScrollBar;

class DirectoryListView : public BView {
public:
    static constexpr uint32 kSelectionChanged = '_DLs';
    static constexpr uint32 kInvoked = '_DLi';
    static constexpr float kFontSize = 12;

    DirectoryListView(BRect frame, const char* name);
    ~DirectoryListView() override;

    // Replaces the rows; `dimmed` (as long as `items`, or empty) marks rows
    // that cannot be chosen, drawn in grey. The selection is cleared and
    // the list scrolls to the top.
    void SetItems(std::vector<DirectoryItem> items, std::vector<bool> dimmed = {});
    // Shown when there are no rows.
    void SetEmptyText(const std::string& text);
    const std::string& EmptyText() const { return fEmptyText; }

    int32 CountItems() const { return static_cast<int32>(fItems.size()); }
    const DirectoryItem* ItemAt(int32 index) const;
    int32 IndexOf(const std::string& name) const;
    int32 CurrentSelection() const { return fSelection; }
    // -1 clears it. Scrolls the row into view and tells the window.
    void Select(int32 index);

    // The scroll bar that follows the list; not owned.
    void SetScrollBar(BScrollBar* bar);
    void ScrollToRow(int32 row);
    int32 TopRow() const { return fTopRow; }
    int32 VisibleRows() const;
    float RowHeight() const;
    // Where a row is drawn now, in view coordinates; invalid when it is
    // scrolled out of sight.
    BRect RowFrame(int32 index) const;

    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void KeyDown(const char* bytes, int32 numBytes) override;
    void MakeFocus(bool focus = true) override;
    void FrameResized(float newWidth, float newHeight) override;
    void MessageReceived(BMessage* message) override;

private:
    void DrawRow(int32 index, BRect frame);
    void DrawIcon(const DirectoryItem& item, BPoint leftTop, bool dimmed);
    void DrawEmptyText();
    bool HandleNavigationKey(char key);
    void TypeToSelect(const char* bytes, int32 numBytes, bigtime_t when);
    bool SelectFirstStartingWith(const std::string& prefix, int32 start);
    void ScrollToShow(int32 index);
    void UpdateScrollBar();
    void Notify(uint32 what, int32 index);
    int32 RowAt(BPoint where) const;
    int32 MaxTopRow() const;

    std::vector<DirectoryItem> fItems;
    std::vector<bool> fDimmed;
    std::string fEmptyText;
    int32 fSelection = -1;
    int32 fTopRow = 0;
    BScrollBar* fScrollBar = nullptr;
    std::string fTyped;
    bigtime_t fLastTyped = 0;
};
