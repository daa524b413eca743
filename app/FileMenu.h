#pragma once
// The File menu of the Pattern and Song windows: the document commands, the
// recent files as the submenu of "Open...", About, Close and Quit. All items
// send to the application, except "Close", which goes to the window the menu
// is in.

#include "Menu.h"

class FileMenu : public BMenu {
public:
    FileMenu();

    // Rebuilds the recent-files submenu from the preferences; a file in the
    // current song's folder is listed by its name only. Called in the
    // window's thread (or with its window locked).
    void UpdateRecentFiles();
};
