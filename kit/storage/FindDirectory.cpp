/*
 * Turns a directory constant into a path from environment variables, the account database or a
 * fixed location. find_directory asks locate for the text, creates the directory where required
 * and only then fills the caller's path.
 */
#include "FindDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Directory.h"
#include "Path.h"

namespace {

status_t home_directory(std::string* home)
{
    const char* variable = std::getenv("HOME");
    // An unset, empty or relative HOME falls through to the account database.
    if (variable != nullptr && variable[0] == '/') {
        *home = variable;
        return B_OK;
    }
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    // getpwuid_r answers 0 with a null result when the user has no account, so both are tested.
    // pw_dir points into buffer and must be copied before that goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0
        || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return B_ENTRY_NOT_FOUND;
    *home = found->pw_dir;
    return B_OK;
}

// A base directory: the variable when it holds an absolute path, else the
// fallback below the home directory.
status_t xdg_directory(const char* variable, const char* fallback, std::string* result)
{
    const char* value = std::getenv(variable);
    // With HOME "/home/u" and XDG_CACHE_HOME "cache", the relative value is ignored and the result
    // is "/home/u/.cache".
    if (value != nullptr && value[0] == '/') {
        *result = value;
        return B_OK;
    }
    std::string home;
    status_t status = home_directory(&home);
    if (status != B_OK)
        return status;
    *result = home + "/" + fallback;
    return B_OK;
}

status_t locate(directory_which which, std::string* result)
{
    switch (which) {
        case B_USER_DIRECTORY: return home_directory(result);
        case B_USER_SETTINGS_DIRECTORY: return xdg_directory("XDG_CONFIG_HOME", ".config", result);
        case B_USER_DATA_DIRECTORY: return xdg_directory("XDG_DATA_HOME", ".local/share", result);
        case B_USER_CACHE_DIRECTORY: return xdg_directory("XDG_CACHE_HOME", ".cache", result);
        case B_SYSTEM_TEMP_DIRECTORY: *result = "/tmp"; return B_OK;
    }
    // Reached by a value outside the enumeration.
    return B_BAD_VALUE;
}

} // namespace

status_t find_directory(directory_which which, BPath* path, bool create)
{
    if (path == nullptr)
        return B_BAD_VALUE;
    // Done first, so that a failure does not leave an earlier path behind.
    path->Unset();
    std::string location;
    status_t status = locate(which, &location);
    if (status != B_OK)
        return status;
    // The settings directory is created even when create is false.
    if (create || which == B_USER_SETTINGS_DIRECTORY) {
        status = create_directory(location.c_str(), 0700);
        if (status != B_OK)
            return status;
    }
    return path->SetTo(location.c_str());
}
