/*
 * Keeps the preferences as one flattened message on disk. Load and Save both get the location from
 * PrefsPath and hold the recursive lock throughout, so a caller that already has the lock may call
 * them.
 */
#include "Prefs.h"

#include <FindDirectory.h>

#include "MessageFile.h"

Prefs gPrefs;

namespace {

constexpr const char* kPrefsFileName = "Tamborix_prefs";
// A few paths and frames; anything near this size is not ours.
constexpr off_t kMaxPrefsFileSize = 1024 * 1024;

}  // namespace

void Prefs::Load()
{
    std::lock_guard<std::recursive_mutex> hold(fLock);
    BPath path;
    if (PrefsPath(&path) != B_OK || ReadMessageFile(path.Path(), this, kMaxPrefsFileSize) != B_OK) {
        MakeEmpty();
        // The message code is not a field, so emptying the fields leaves it and it is reset
        // separately.
        what = 0;
    }
}

status_t Prefs::Save()
{
    std::lock_guard<std::recursive_mutex> hold(fLock);
    BPath path;
    const status_t status = PrefsPath(&path, true);
    if (status != B_OK)
        return status;
    return WriteMessageFile(path.Path(), *this);
}

bool Prefs::Lock()
{
    fLock.lock();
    // The call blocks until the lock is free, so it has no false result.
    return true;
}

void Prefs::Unlock()
{
    fLock.unlock();
}

status_t Prefs::PrefsPath(BPath* path, bool createDirectory)
{
    const status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, path, createDirectory);
    if (status != B_OK)
        return status;
    return path->Append(kPrefsFileName);
}
