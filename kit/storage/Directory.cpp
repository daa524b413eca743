/*
 * Opens a directory as a node and lists, counts, tests or creates entries in it. The SetTo
 * variants reduce a usable argument to a path and end in SetTo(const char*), which drops the old
 * listing and opens the node. GetNextEntry builds on GetNextRef, which opens fListing on first use
 * and advances it until Rewind, SetTo or Unset. CountEntries reads through a temporary stream, so
 * it leaves that position alone.
 */
#include "Directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Entry.h"
#include "File.h"
#include "Path.h"
#include "StorageDefs.h"

namespace {

bool is_dot_or_dot_dot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

BDirectory::BDirectory(const char* path)
{
    SetTo(path);
}

BDirectory::BDirectory(const entry_ref* ref)
{
    SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry)
{
    SetTo(entry);
}

BDirectory::BDirectory(const BDirectory* directory, const char* path)
{
    SetTo(directory, path);
}

BDirectory::~BDirectory() = default;

status_t BDirectory::SetTo(const char* path)
{
    // OpenListing reuses any stream it finds, so a kept one would go on listing the former
    // directory.
    fListing.reset();
    return OpenNode(path, O_RDONLY | O_DIRECTORY);
}

status_t BDirectory::SetTo(const entry_ref* ref)
{
    if (ref == nullptr || !ref->IsSet()) {
        fListing.reset();
        return Fail(B_BAD_VALUE);
    }
    return SetTo(ref->Path().c_str());
}

status_t BDirectory::SetTo(const BEntry* entry)
{
    BPath path;
    if (entry == nullptr || entry->GetPath(&path) != B_OK) {
        fListing.reset();
        return Fail(B_BAD_VALUE);
    }
    return SetTo(path.Path());
}

status_t BDirectory::SetTo(const BDirectory* directory, const char* path)
{
    std::string resolved;
    status_t status = ResolvePath(directory, path, &resolved);
    if (status != B_OK) {
        fListing.reset();
        return Fail(status);
    }
    return SetTo(resolved.c_str());
}

void BDirectory::Unset()
{
    fListing.reset();
    BNode::Unset();
}

status_t BDirectory::GetEntry(BEntry* entry) const
{
    if (entry == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    return entry->SetTo(NodePath().c_str());
}

status_t BDirectory::GetPath(BPath* path) const
{
    if (path == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK) {
        path->Unset();
        return B_NO_INIT;
    }
    return path->SetTo(NodePath().c_str());
}

// The listing reads through a descriptor of its own, so that its position
// does not depend on anything else done with the node.
status_t BDirectory::OpenListing()
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    if (fListing != nullptr)
        return B_OK;
    // Opening "." relative to the descriptor gives a separate open file with its own offset, and
    // still reaches the same directory after a rename; a dup would share the offset.
    int fd = ::openat(Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return status_from_errno(errno);
    DIR* stream = fdopendir(fd);
    if (stream == nullptr) {
        // close may overwrite errno, so the cause is saved first. On success the stream owns fd,
        // and closedir closes it.
        int error = errno;
        ::close(fd);
        return status_from_errno(error);
    }
    fListing.reset(stream);
    return B_OK;
}

status_t BDirectory::GetNextRef(entry_ref* ref)
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    status_t status = OpenListing();
    if (status != B_OK)
        return status;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end,
        // so only an errno zeroed beforehand tells the two apart.
        errno = 0;
        dirent* item = readdir(fListing.get());
        if (item == nullptr)
            return errno != 0 ? status_from_errno(errno) : B_ENTRY_NOT_FOUND;
        if (is_dot_or_dot_dot(item->d_name))
            continue;
        ref->directory = NodePath();
        return ref->set_name(item->d_name);
    }
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
    if (entry == nullptr)
        return B_BAD_VALUE;
    entry_ref ref;
    status_t status = GetNextRef(&ref);
    if (status != B_OK)
        return status;
    return entry->SetTo(&ref, traverse);
}

status_t BDirectory::Rewind()
{
    // Opens the stream if no listing has begun yet, so Rewind also works as the first call.
    status_t status = OpenListing();
    if (status != B_OK)
        return status;
    rewinddir(fListing.get());
    return B_OK;
}

int32 BDirectory::CountEntries() const
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    int fd = ::openat(Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return status_from_errno(errno);
    std::unique_ptr<DIR, DirCloser> stream(fdopendir(fd));
    // The unique_ptr holds nothing here, so fd must be closed by hand.
    if (stream == nullptr) {
        int error = errno;
        ::close(fd);
        return status_from_errno(error);
    }
    int32 count = 0;
    for (;;) {
        errno = 0;
        dirent* item = readdir(stream.get());
        if (item == nullptr)
            return errno != 0 ? status_from_errno(errno) : count;
        if (!is_dot_or_dot_dot(item->d_name))
            count++;
    }
}

bool BDirectory::Contains(const char* path) const
{
    if (InitCheck() != B_OK || path == nullptr || path[0] == '\0')
        return false;
    struct stat info;
    // The test is on the link itself, so a dangling symbolic link counts as existing. A failure of
    // another kind, such as missing search permission, also answers false.
    return ::fstatat(Descriptor(), path, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

status_t BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    std::string resolved;
    status_t status = ResolvePath(this, path, &resolved);
    if (status != B_OK)
        return status;
    uint32 mode = B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE
        | (failIfExists ? uint32(B_FAIL_IF_EXISTS) : 0u);
    BFile created;
    // Without a caller's file the local one is opened instead and goes out of scope on return, so
    // the file is still created or truncated on disk.
    BFile* target = file != nullptr ? file : &created;
    return target->SetTo(resolved.c_str(), mode);
}

status_t BDirectory::CreateDirectory(const char* path, BDirectory* directory)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    std::string resolved;
    status_t status = ResolvePath(this, path, &resolved);
    if (status != B_OK)
        return status;
    // A name that already exists is an error here, unlike in create_directory.
    if (::mkdir(resolved.c_str(), 0777) != 0)
        return status_from_errno(errno);
    return directory != nullptr ? directory->SetTo(resolved.c_str()) : B_OK;
}

status_t create_directory(const char* path, mode_t mode)
{
    BPath absolute(path);
    if (absolute.InitCheck() != B_OK)
        return absolute.InitCheck();
    std::string full = absolute.Path();
    size_t position = 0;
    while (position != std::string::npos) {
        // Searching from position + 1 skips the root slash. For "/a/b" the first prefix is "/a";
        // then position is npos, the prefix is the whole path, and the loop ends after it.
        position = full.find('/', position + 1);
        std::string prefix = full.substr(0, position);
        // An existing component is accepted whatever its type: a plain file in the middle makes
        // the next mkdir fail with ENOTDIR, and one at the end is caught by the stat below.
        if (::mkdir(prefix.c_str(), mode) == 0 || errno == EEXIST)
            continue;
        return status_from_errno(errno);
    }
    struct stat info;
    if (::stat(full.c_str(), &info) != 0)
        return status_from_errno(errno);
    return S_ISDIR(info.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}
