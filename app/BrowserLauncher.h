#pragma once
// Shows a local HTML file in the desktop's web browser: the preferred
// application for "text/html" (the desktop's MIME defaults, read through
// GIO), else xdg-open. The browser gets the file's address (file:// URL) as
// its argument and runs on its own; no shell is involved, so no character
// of the path can change what runs.

#include <string>
#include <vector>

#include "SupportDefs.h"

class BrowserLauncher {
public:
    // B_ENTRY_NOT_FOUND when no browser is known, another error when it
    // could not be started.
    [[nodiscard]] static status_t Open(const std::string& file);

    // The command for the browser's Exec line and a page: field codes for
    // files and addresses become the page (%f/%F its path, %u/%U its URL),
    // other field codes go; without one, the URL is appended.
    static std::vector<std::string> CommandFor(const std::string& exec, const std::string& file,
        const std::string& url);

private:
    [[nodiscard]] static status_t Spawn(const std::vector<std::string>& command);
};
