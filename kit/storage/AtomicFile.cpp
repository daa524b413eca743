#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "FileDescriptor.h"
#include "Path.h"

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

// The temporary file; removed when it goes out of scope before Commit().
class TemporaryFile {
public:
    ~TemporaryFile()
    {
        descriptor.Reset();
        if (!path.empty() && !committed)
            ::unlink(path.c_str());
    }

    status_t Create(const std::string& directory, const std::string& leaf)
    {
        // Keeps the name within the file system's limit of 255 bytes.
        std::string stem = leaf.substr(0, 200);
        std::string pattern = (directory == "/" ? "" : directory) + "/." + stem + ".tmp-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        int fd = mkostemp(buffer.data(), O_CLOEXEC);
        if (fd < 0)
            return last_error();
        descriptor.Reset(fd);
        path = buffer.data();
        return B_OK;
    }

    std::string path;
    FileDescriptor descriptor;
    bool committed = false;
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

status_t sync_directory(const char* directory)
{
    FileDescriptor fd(::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsValid())
        return last_error();
    if (fsync(fd.Get()) == 0 || errno == EINVAL || errno == ENOTSUP)
        return B_OK;
    return last_error();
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
    status = temporary.Create(directory.Path(), target.Leaf());
    if (status != B_OK)
        return status;
    status = copy_attributes(temporary.descriptor.Get(), exists ? &old : nullptr);
    if (status != B_OK)
        return status;

    DescriptorIO output(temporary.descriptor.Get());
    status = writer(output);
    if (status != B_OK)
        return status;
    if (fsync(temporary.descriptor.Get()) != 0)
        return last_error();
    if (temporary.descriptor.Close() != 0)
        return last_error();
    if (::rename(temporary.path.c_str(), target.Path()) != 0)
        return last_error();
    temporary.committed = true;
    return sync_directory(directory.Path());
}

status_t atomic_replace_file(const char* path, const void* data, size_t size)
{
    if (data == nullptr && size > 0)
        return B_BAD_VALUE;
    return atomic_replace_file(path, [data, size](BPositionIO& output) {
        return output.WriteExactly(data, size);
    });
}
