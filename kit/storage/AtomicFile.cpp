#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Path.h"
#include "TemporaryFile.h"

namespace {

status_t last_error()
{
    return status_from_errno(errno);
}

// The stream the writer sees: the temporary file's descriptor, not owned.
class DescriptorIO : public BPositionIO {
public:
    explicit DescriptorIO(int fd) : fFd(fd) {}

    ssize_t Read(void* buffer, size_t size) override
    {
        return Retry([&] { return ::read(fFd, buffer, size); });
    }
    ssize_t Write(const void* buffer, size_t size) override
    {
        return Retry([&] { return ::write(fFd, buffer, size); });
    }
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override
    {
        if (position < 0)
            return B_BAD_VALUE;
        return Retry([&] { return ::pread(fFd, buffer, size, position); });
    }
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override
    {
        if (position < 0)
            return B_BAD_VALUE;
        return Retry([&] { return ::pwrite(fFd, buffer, size, position); });
    }
    off_t Seek(off_t position, uint32 seekMode) override
    {
        int whence = seekMode == SEEK_FROM_CURRENT ? SEEK_CUR
            : seekMode == SEEK_FROM_END ? SEEK_END : SEEK_SET;
        off_t result = lseek(fFd, position, whence);
        return result < 0 ? last_error() : result;
    }
    off_t Position() const override
    {
        off_t result = lseek(fFd, 0, SEEK_CUR);
        return result < 0 ? last_error() : result;
    }
    status_t SetSize(off_t size) override
    {
        return ftruncate(fFd, size) == 0 ? B_OK : last_error();
    }
    status_t GetSize(off_t* size) const override
    {
        struct stat info;
        if (size == nullptr)
            return B_BAD_VALUE;
        if (fstat(fFd, &info) != 0)
            return last_error();
        *size = info.st_size;
        return B_OK;
    }

private:
    // Repeats a transfer that a signal interrupted before it moved anything.
    template <typename Transfer>
    static ssize_t Retry(Transfer transfer)
    {
        ssize_t result;
        do {
            result = transfer();
        } while (result < 0 && errno == EINTR);
        return result < 0 ? last_error() : result;
    }

    int fFd;
};

// The file to replace: the final target of a symbolic link, else the path.
status_t resolve_target(const char* path, BPath* target)
{
    status_t status = target->SetTo(path);
    if (status != B_OK)
        return status;
    struct stat info;
    if (::lstat(target->Path(), &info) != 0 || !S_ISLNK(info.st_mode))
        return B_OK;
    char resolved[PATH_MAX];
    if (realpath(target->Path(), resolved) == nullptr)
        return last_error();
    return target->SetTo(resolved);
}

// Gives the temporary file the old file's mode and, where permitted, owner.
status_t copy_attributes(int fd, const struct stat* old)
{
    mode_t mode = old != nullptr ? old->st_mode & 07777 : 0644;
    if (fchmod(fd, mode) != 0)
        return last_error();
    // An ordinary user may not give files away; the file then becomes theirs.
    if (old != nullptr && fchown(fd, old->st_uid, old->st_gid) != 0 && errno != EPERM)
        return last_error();
    return B_OK;
}

} // namespace

status_t atomic_replace_file(const char* path, const AtomicWriter& writer)
{
    return atomic_replace_file(path, writer, AtomicStaging::Automatic);
}

status_t atomic_replace_file(const char* path, const AtomicWriter& writer, AtomicStaging staging)
{
    if (path == nullptr || path[0] == '\0' || !writer)
        return B_BAD_VALUE;
    BPath target;
    status_t status = resolve_target(path, &target);
    if (status != B_OK)
        return status;

    struct stat old;
    bool exists = ::stat(target.Path(), &old) == 0;
    if (!exists && errno != ENOENT)
        return last_error();
    if (exists && !S_ISREG(old.st_mode))
        return S_ISDIR(old.st_mode) ? B_IS_A_DIRECTORY : B_NOT_ALLOWED;
    // The rename needs only the directory's permission; the file's own
    // write protection is honoured as an open for writing would honour it.
    if (exists && ::faccessat(AT_FDCWD, target.Path(), W_OK, AT_EACCESS) != 0)
        return last_error();

    BPath directory;
    status = target.GetParent(&directory);
    if (status != B_OK)
        return status;
    TemporaryFile temporary;
    status = temporary.Create(directory.Path(), target.Leaf(),
        staging == AtomicStaging::Automatic);
    if (status != B_OK)
        return status;
    // Before writing, so that what dead saves left no longer takes up room.
    TemporaryFile::SweepStale(temporary.DirectoryDescriptor(), target.Leaf());
    status = copy_attributes(temporary.Descriptor(), exists ? &old : nullptr);
    if (status != B_OK)
        return status;

    DescriptorIO output(temporary.Descriptor());
    status = writer(output);
    if (status != B_OK)
        return status;
    if (fsync(temporary.Descriptor()) != 0)
        return last_error();
    return temporary.CommitAs(target.Leaf());
}

status_t atomic_replace_file(const char* path, const void* data, size_t size)
{
    if (data == nullptr && size > 0)
        return B_BAD_VALUE;
    return atomic_replace_file(path, [data, size](BPositionIO& output) {
        return output.WriteExactly(data, size);
    });
}
