#pragma once
// The program's files for the desktop, built in from desktop/: the
// shared-mime-info package of the song type and the desktop entry (its Exec
// line names the program as installed; an entry installed for one user
// names the running executable instead).

extern const char* const kMimePackage;
extern const char* const kDesktopEntry;
