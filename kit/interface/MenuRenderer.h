#pragma once
// How menus look: a light grey bar and menus with a dark frame, labels in
// the menu's font, shortcuts right-aligned ("Ctrl+S", "Shift+Ctrl+S"),
// disabled items greyed, separators as a groove, an arrow for a submenu and
// the highlighted item on a darker band. The bar draws its titles with it in
// the window's thread; an open menu's window draws its items from a copy of
// what they were when it opened.

#include <string>

#include "GraphicsDefs.h"
#include "MenuMetrics.h"
#include "Rect.h"

class BView;

// What an open menu shows of one item.
struct MenuItemLook {
    std::string label;
    std::string shortcut;   // as the user reads it, "" for none
    BRect frame;            // in the menu's coordinates
    float shortcutRight = 0;   // where the shortcut text ends
    bool separator = false;
    bool enabled = true;
    bool marked = false;
    bool submenu = false;   // draws the arrow
};

class MenuRenderer {
public:
    // The menus' background and the band under the highlighted item.
    static rgb_color Background();
    static rgb_color Selection();

    // "Ctrl+S", "Shift+Ctrl+S", "Alt+Ctrl+X" for a shortcut character and its
    // extra modifiers; "" without a character.
    static std::string ShortcutLabel(char shortcut, uint32 modifiers);

    // The bar: its background and bevel, and one title.
    static void DrawBar(BView* view, BRect bounds);
    static void DrawTitle(BView* view, const MenuMetrics& metrics, const char* label,
        BRect frame, bool enabled, bool selected);

    // An open menu: its frame and background, and one item.
    static void DrawMenuFrame(BView* view, BRect bounds);
    static void DrawItem(BView* view, const MenuMetrics& metrics, const MenuItemLook& item,
        bool selected);

private:
    static void DrawSeparator(BView* view, BRect frame);
    static void DrawMark(BView* view, const MenuMetrics& metrics, BRect frame, rgb_color color);
    static void DrawArrow(BView* view, const MenuMetrics& metrics, BRect frame, rgb_color color);
};
