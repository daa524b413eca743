#pragma once
// Makes the desktop know the program and its song files, the freedesktop
// way, for the user who runs it: the song type's shared-mime-info package
// (recognising songs by their content), the program's desktop entry and
// icons, and the program as the default application for songs. Whatever a
// system-wide installation or the user's own settings provide already is
// left as it is; nothing is reported, a desktop without these folders just
// goes without.

#include <string>

class DesktopIntegration {
public:
    static void RegisterSongType();

    // The pieces, for tests.
    static bool InstallMimePackage();
    static bool InstallDesktopEntry(const std::string& executable);
    static bool InstallIcons();
    static bool SetDefaultApplication();

    static constexpr const char* kDesktopFileName = "tamborix.desktop";
    static constexpr const char* kMimePackageName = "tamborix.xml";
};
