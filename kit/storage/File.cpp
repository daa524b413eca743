/*
 * Opens regular files and does positioned and sequential input and output on the descriptor that
 * BNode owns. The SetTo overloads lead to SetTo(const char*, uint32), which opens through
 * OpenNode, checks the type and only then records the mode in fMode. Later calls test InitCheck
 * first and pass system errors back in place of a count or offset. The sequential calls share the
 * kernel's file position, which ReadAt and WriteAt neither use nor move.
 */
#include "File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Entry.h"
#include "Path.h"

namespace {

// O_NOCTTY keeps a terminal from becoming the controlling one before the type check turns it away.
// B_OPEN_AT_END has no flag here: with O_APPEND, Linux would append in pwrite whatever the offset.
int open_flags(uint32 openMode)
{
    int flags = O_NONBLOCK | O_NOCTTY;
    switch (openMode & B_ACCESS_MODE_MASK) {
        case B_WRITE_ONLY: flags |= O_WRONLY; break;
        case B_READ_WRITE: flags |= O_RDWR; break;
        default: flags |= O_RDONLY; break;
    }
    if (openMode & B_CREATE_FILE) {
        flags |= O_CREAT;
        // Looked at only together with B_CREATE_FILE, because O_EXCL without O_CREAT has no
        // defined meaning for files.
        if (openMode & B_FAIL_IF_EXISTS)
            flags |= O_EXCL;
    }
    if (openMode & B_ERASE_FILE)
        flags |= O_TRUNC;
    return flags;
}

int whence_of(uint32 seekMode)
{
    switch (seekMode) {
        case SEEK_FROM_CURRENT: return SEEK_CUR;
        case SEEK_FROM_END: return SEEK_END;
        // An unknown seek mode counts from the start of the file.
        default: return SEEK_SET;
    }
}

// Must be called before anything else can change errno. In Fail(last_error()) the argument is
// evaluated first, so the close inside Fail cannot disturb it.
status_t last_error()
{
    return status_from_errno(errno);
}

} // namespace

BFile::BFile(const char* path, uint32 openMode)
{
    SetTo(path, openMode);
}

BFile::BFile(const entry_ref* ref, uint32 openMode)
{
    SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode)
{
    SetTo(entry, openMode);
}

BFile::BFile(const BDirectory* directory, const char* path, uint32 openMode)
{
    SetTo(directory, path, openMode);
}

BFile::~BFile() = default;

// Opened non-blocking so that a FIFO cannot hang the open; regular files do
// not block anyway, and the flag is cleared once the type is known.
status_t BFile::SetTo(const char* path, uint32 openMode)
{
    // OpenNode resets only the BNode part, so the old mode has to be cleared here.
    fMode = 0;
    status_t status = OpenNode(path, open_flags(openMode));
    if (status != B_OK)
        return status;
    struct stat info;
    // Asks the open descriptor rather than the path, so the answer is about the very node that was
    // opened. From here on a failure must go through Fail, which closes it again.
    if (fstat(Descriptor(), &info) != 0)
        return Fail(last_error());
    if (S_ISDIR(info.st_mode))
        return Fail(B_IS_A_DIRECTORY);
    if (!S_ISREG(info.st_mode))
        return Fail(B_NOT_ALLOWED);
    // Reads the flags first so that clearing O_NONBLOCK leaves the others as they are.
    int flags = fcntl(Descriptor(), F_GETFL);
    if (flags == -1 || fcntl(Descriptor(), F_SETFL, flags & ~O_NONBLOCK) == -1)
        return Fail(last_error());
    if ((openMode & B_OPEN_AT_END) != 0 && lseek(Descriptor(), 0, SEEK_END) < 0)
        return Fail(last_error());
    fMode = openMode;
    return B_OK;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
    if (ref == nullptr || !ref->IsSet())
        return Fail(B_BAD_VALUE);
    return SetTo(ref->Path().c_str(), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode)
{
    BPath path;
    // An entry that is not set answers B_BAD_VALUE here; its own error is not passed on.
    if (entry == nullptr || entry->GetPath(&path) != B_OK)
        return Fail(B_BAD_VALUE);
    return SetTo(path.Path(), openMode);
}

status_t BFile::SetTo(const BDirectory* directory, const char* path, uint32 openMode)
{
    std::string resolved;
    status_t status = ResolvePath(directory, path, &resolved);
    if (status != B_OK)
        return Fail(status);
    return SetTo(resolved.c_str(), openMode);
}

// Hides the non-virtual BNode::Unset, which knows nothing of fMode.
void BFile::Unset()
{
    fMode = 0;
    BNode::Unset();
}

bool BFile::IsReadable() const
{
    uint32 access = fMode & B_ACCESS_MODE_MASK;
    // InitCheck is needed besides the mode, because the other SetTo overloads can fail without
    // clearing fMode.
    return InitCheck() == B_OK && (access == B_READ_ONLY || access == B_READ_WRITE);
}

bool BFile::IsWritable() const
{
    uint32 access = fMode & B_ACCESS_MODE_MASK;
    return InitCheck() == B_OK && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

ssize_t BFile::Read(void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    ssize_t result;
    // A signal that arrives before any data has moved gives EINTR, and the call is simply
    // repeated. The result may be less than size, and 0 means the end of the file.
    do {
        result = ::read(Descriptor(), buffer, size);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? last_error() : result;
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    ssize_t result;
    do {
        // One successful write ends the loop even if it took fewer bytes than asked; the caller
        // continues with the rest.
        result = ::write(Descriptor(), buffer, size);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? last_error() : result;
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    if (position < 0)
        return B_BAD_VALUE;
    ssize_t result;
    do {
        result = ::pread(Descriptor(), buffer, size, position);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? last_error() : result;
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    if (position < 0)
        return B_BAD_VALUE;
    ssize_t result;
    do {
        result = ::pwrite(Descriptor(), buffer, size, position);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? last_error() : result;
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    // Going past the end is allowed and does not change the size; a later write there leaves a gap
    // that reads as zeros.
    off_t result = lseek(Descriptor(), position, whence_of(seekMode));
    return result < 0 ? last_error() : result;
}

off_t BFile::Position() const
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    // Moving by 0 from the current position reports it without changing it.
    off_t result = lseek(Descriptor(), 0, SEEK_CUR);
    return result < 0 ? last_error() : result;
}

status_t BFile::SetSize(off_t size)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    if (size < 0)
        return B_BAD_VALUE;
    // Growing the file adds zeros. The file position stays put, even if it now lies past the end.
    return ftruncate(Descriptor(), size) == 0 ? B_OK : last_error();
}

status_t BFile::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    struct stat info;
    if (fstat(Descriptor(), &info) != 0)
        return last_error();
    *size = info.st_size;
    return B_OK;
}
