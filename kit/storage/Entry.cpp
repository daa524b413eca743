/*
 * Keeps a location as an absolute path string and a status, with no open descriptor, so existence,
 * type, size and time are looked up afresh and may differ between calls. The SetTo overloads
 * reduce their argument to one path and hand it to SetTo(const char*), which stores it only once
 * link resolution and the parent check have succeeded. The file system questions go through
 * CheckStat, which turns away an entry that is not set. A failed setup keeps its own error in
 * fStatus for InitCheck, while later calls answer B_NO_INIT. Rename changes fPath directly,
 * without passing through SetTo.
 */
#include "Entry.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Directory.h"
#include "Path.h"
#include "StorageDefs.h"

namespace {

// Uses stat, which follows links, so a parent that is a link to a directory passes. For
// "/home/a/b.txt" it checks "/home/a": B_NOT_A_DIRECTORY if that is a file, the errno's status if
// it is missing.
status_t check_parent_directory(const BPath& path)
{
    BPath parent;
    if (path.GetParent(&parent) != B_OK)
        return B_OK;   // the root has no parent to check
    struct stat info;
    if (::stat(parent.Path(), &info) != 0)
        return status_from_errno(errno);
    return S_ISDIR(info.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}

// Moves without replacing an existing target. Where the file system cannot
// do that in one step, the check and the move are separate.
int rename_no_replace(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL can mean that the file system does not know the flag, ENOSYS that the kernel lacks
    // the call. Other errors are final. An EINVAL with another cause, such as moving a directory
    // into itself, is reported again by the plain rename below.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat info;
    // lstat rather than stat, so that a dangling link at the target also counts as existing.
    if (::lstat(to, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

} // namespace

// A constructor cannot return the status of SetTo, so callers learn of a failure from InitCheck.
BEntry::BEntry(const char* path, bool traverse)
{
    SetTo(path, traverse);
}

BEntry::BEntry(const BDirectory* directory, const char* path, bool traverse)
{
    SetTo(directory, path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse)
{
    SetTo(ref, traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse)
{
    Unset();
    BPath absolute(path);
    if (absolute.InitCheck() != B_OK)
        return Fail(absolute.InitCheck());
    struct stat info;
    // Only a link in the last component triggers resolution, though realpath then resolves the
    // links in the directories too. A failing lstat is no error here, because the entry need not
    // exist. A dangling link does fail, since realpath needs its target.
    if (traverse && ::lstat(absolute.Path(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char target[PATH_MAX];
        if (realpath(absolute.Path(), target) == nullptr)
            return Fail(status_from_errno(errno));
        absolute.SetTo(target);
    }
    // Runs after the link is resolved, so with traverse it is the target's directory that must
    // exist.
    status_t status = check_parent_directory(absolute);
    if (status != B_OK)
        return Fail(status);
    fPath = absolute.Path();
    fStatus = B_OK;
    return B_OK;
}

status_t BEntry::SetTo(const BDirectory* directory, const char* path, bool traverse)
{
    Unset();
    // An absolute path makes the directory irrelevant, so it may even be null here.
    if (path != nullptr && path[0] == '/')
        return SetTo(path, traverse);
    BPath resolved(directory, path);
    if (resolved.InitCheck() != B_OK)
        return Fail(resolved.InitCheck());
    return SetTo(resolved.Path(), traverse);
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse)
{
    Unset();
    if (ref == nullptr || !ref->IsSet())
        return Fail(B_BAD_VALUE);
    return SetTo(ref->Path().c_str(), traverse);
}

void BEntry::Unset()
{
    fPath.clear();
    fStatus = B_NO_INIT;
}

status_t BEntry::Fail(status_t status)
{
    fPath.clear();
    fStatus = status;
    return status;
}

// Answers for the entry itself when follow is false and for a link's target when it is true. The
// contents of info are meaningful only after B_OK.
status_t BEntry::CheckStat(struct stat* info, bool follow) const
{
    if (fStatus != B_OK)
        return B_NO_INIT;
    int result = follow ? ::stat(fPath.c_str(), info) : ::lstat(fPath.c_str(), info);
    return result == 0 ? B_OK : status_from_errno(errno);
}

bool BEntry::Exists() const
{
    struct stat info;
    // Any lstat failure reads as "does not exist", including a directory that may not be searched.
    return CheckStat(&info, false) == B_OK;
}

bool BEntry::IsFile() const
{
    struct stat info;
    return CheckStat(&info, false) == B_OK && S_ISREG(info.st_mode);
}

bool BEntry::IsDirectory() const
{
    struct stat info;
    return CheckStat(&info, false) == B_OK && S_ISDIR(info.st_mode);
}

bool BEntry::IsSymLink() const
{
    struct stat info;
    return CheckStat(&info, false) == B_OK && S_ISLNK(info.st_mode);
}

status_t BEntry::GetRef(entry_ref* ref) const
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return B_NO_INIT;
    return BPath(fPath.c_str()).GetRef(ref);
}

status_t BEntry::GetPath(BPath* path) const
{
    if (path == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK) {
        // Clears the caller's path so that an old value is not taken for this entry's.
        path->Unset();
        return B_NO_INIT;
    }
    return path->SetTo(fPath.c_str());
}

const char* BEntry::Name() const
{
    if (fStatus != B_OK)
        return nullptr;
    // For "/home/a.txt" the last slash is at 5, so the name starts at 6. For "/" it starts at 1,
    // the terminator, which gives "". The pointer goes into fPath and is invalid once the entry is
    // changed or destroyed.
    return fPath.c_str() + fPath.rfind('/') + 1;
}

status_t BEntry::GetName(char* buffer) const
{
    if (buffer == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return B_NO_INIT;
    const char* name = Name();
    // A name as long as the limit is refused too, because the buffer must also hold the
    // terminator.
    if (std::strlen(name) >= size_t(B_FILE_NAME_LENGTH))
        return B_NAME_TOO_LONG;
    std::strcpy(buffer, name);
    return B_OK;
}

status_t BEntry::ParentPath(BPath* parentPath) const
{
    if (fStatus != B_OK)
        return B_NO_INIT;
    return BPath(fPath.c_str()).GetParent(parentPath);
}

status_t BEntry::GetParent(BEntry* parent) const
{
    if (parent == nullptr)
        return B_BAD_VALUE;
    BPath parentPath;
    status_t status = ParentPath(&parentPath);
    if (status != B_OK)
        return status;
    // parentPath is a separate copy, so an entry may be passed itself as parent to move up one
    // level. When ParentPath fails, parent is left as it was.
    return parent->SetTo(parentPath.Path());
}

status_t BEntry::GetParent(BDirectory* parent) const
{
    if (parent == nullptr)
        return B_BAD_VALUE;
    BPath parentPath;
    status_t status = ParentPath(&parentPath);
    if (status != B_OK)
        return status;
    return parent->SetTo(parentPath.Path());
}

// For a symbolic link this is the length of the link's own text, not the size of its target. On
// failure *size is untouched.
status_t BEntry::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    struct stat info;
    status_t status = CheckStat(&info, false);
    if (status == B_OK)
        *size = info.st_size;
    return status;
}

status_t BEntry::GetModificationTime(time_t* time) const
{
    if (time == nullptr)
        return B_BAD_VALUE;
    struct stat info;
    status_t status = CheckStat(&info, false);
    if (status == B_OK)
        *time = info.st_mtime;
    return status;
}

status_t BEntry::Remove()
{
    struct stat info;
    status_t status = CheckStat(&info, false);
    if (status != B_OK)
        return status;
    // The type comes from lstat, so a link to a directory is unlinked and the directory stays.
    // rmdir refuses a directory that still has contents. fPath and fStatus are kept, so the entry
    // can be used again for the same location.
    int result = S_ISDIR(info.st_mode) ? ::rmdir(fPath.c_str()) : ::unlink(fPath.c_str());
    return result == 0 ? B_OK : status_from_errno(errno);
}

status_t BEntry::Rename(const char* path, bool clobber)
{
    if (fStatus != B_OK)
        return B_NO_INIT;
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    BPath target;
    if (path[0] == '/') {
        target.SetTo(path);
    } else {
        BPath parent;
        // A relative name is joined to the entry's directory, not the working directory:
        // "/home/a/x" renamed to "y" becomes "/home/a/y". The root has no parent, so it stops
        // here.
        if (const status_t status = BPath(fPath.c_str()).GetParent(&parent); status != B_OK)
            return status;
        target.SetTo(parent.Path(), path);
    }
    if (target.InitCheck() != B_OK)
        return target.InitCheck();
    int result = clobber ? ::rename(fPath.c_str(), target.Path())
                         : rename_no_replace(fPath.c_str(), target.Path());
    if (result != 0)
        return status_from_errno(errno);
    // Updated only after the move has succeeded; a failed rename leaves the entry at its old
    // location.
    fPath = target.Path();
    return B_OK;
}

// Compares path text without asking the file system, so two hard links to one file differ. Two
// entries that are not set are equal even if their errors differ.
bool BEntry::operator==(const BEntry& other) const
{
    if (fStatus != B_OK || other.fStatus != B_OK)
        return (fStatus != B_OK) == (other.fStatus != B_OK);
    return fPath == other.fPath;
}
