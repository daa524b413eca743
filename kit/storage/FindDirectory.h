#pragma once
// The user's and the system's standard directories.
//
//   B_USER_DIRECTORY           $HOME (else the account's home directory)
//   B_USER_SETTINGS_DIRECTORY  $XDG_CONFIG_HOME, else ~/.config; created
//                              (mode 0700) when missing
//   B_USER_DATA_DIRECTORY      $XDG_DATA_HOME, else ~/.local/share
//   B_USER_CACHE_DIRECTORY     $XDG_CACHE_HOME, else ~/.cache
//   B_SYSTEM_TEMP_DIRECTORY    /tmp
//
// An XDG variable that is empty or not an absolute path is ignored, as the
// freedesktop base directory rules say. With create = true a missing
// directory is made, parents included.

#include "SupportDefs.h"

class BPath;

enum directory_which {
    B_USER_DIRECTORY,
    B_USER_SETTINGS_DIRECTORY,
    B_USER_DATA_DIRECTORY,
    B_USER_CACHE_DIRECTORY,
    B_SYSTEM_TEMP_DIRECTORY,
};

// B_BAD_VALUE for an unknown directory or a null path, B_ENTRY_NOT_FOUND
// when no home directory is known, or the error of creating it.
[[nodiscard]] status_t find_directory(directory_which which, BPath* path, bool create = false);
