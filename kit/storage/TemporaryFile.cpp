#include "TemporaryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr size_t kSuffixLength = 6;
// The characters mkostemp() uses, so that older temporaries are swept too.
constexpr const char kSuffixAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Attempts at a fresh name before giving up; a clash is one in 62^6.
constexpr int kNameAttempts = 100;

status_t last_error()
{
    return status_from_errno(errno);
}

// Keeps the temporary's name within the file system's limit of 255 bytes.
std::string prefix_for(const std::string& leaf)
{
    return "." + leaf.substr(0, 200) + ".tmp-";
}

bool is_suffix_character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool is_temporary_of(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + kSuffixLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); i++) {
        if (!is_suffix_character(name[i]))
            return false;
    }
    return true;
}

int lock_exclusively(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    return result;
}

// True while `name` in `directory` is the file open as `fd`.
bool name_refers_to(int directory, const std::string& name, int fd)
{
    struct stat named;
    struct stat opened;
    return ::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && ::fstat(fd, &opened) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

std::string proc_path(int fd)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return path;
}

std::vector<std::string> names_in(int directory, const std::string& prefix)
{
    std::vector<std::string> names;
    int listing = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return names;
    }
    while (dirent* entry = ::readdir(entries)) {
        if (is_temporary_of(entry->d_name, prefix))
            names.push_back(entry->d_name);
    }
    ::closedir(entries);
    return names;
}

// Removes `name` if nobody holds its lock; the lock, taken here, keeps a
// living writer from committing or removing it meanwhile.
void remove_if_stale(int directory, const std::string& name)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileDescriptor file(::openat(directory, name.c_str(), O_RDONLY | flags));
    if (!file.IsValid() && errno == EACCES)
        file.Reset(::openat(directory, name.c_str(), O_WRONLY | flags));
    struct stat info;
    if (!file.IsValid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Another sweep may have removed it and a new save taken the name.
    if (name_refers_to(directory, name, file.Get()))
        ::unlinkat(directory, name.c_str(), 0);
}

} // namespace

TemporaryFile::~TemporaryFile()
{
    if (!fName.empty() && !fCommitted)
        ::unlinkat(fDirectory.Get(), fName.c_str(), 0);
    fFile.Reset();
}

status_t TemporaryFile::Create(const std::string& directory, const std::string& leaf,
    bool allowUnnamed)
{
    fPrefix = prefix_for(leaf);
    fDirectory.Reset(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fDirectory.IsValid())
        return last_error();
    if (allowUnnamed) {
        status_t status = CreateUnnamed();
        if (status != B_UNSUPPORTED)
            return status;
    }
    return CreateNamed();
}

// B_UNSUPPORTED when the kernel or the file system has no unnamed files,
// or this process could not name one later.
status_t TemporaryFile::CreateUnnamed()
{
#ifdef O_TMPFILE
    FileDescriptor file(::openat(fDirectory.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!file.IsValid()) {
        // Older kernels answer EISDIR: they take the flag for O_DIRECTORY.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return B_UNSUPPORTED;
        return last_error();
    }
    // Without the capability for AT_EMPTY_PATH, naming goes through /proc;
    // better a named temporary than content that cannot be given its name.
    if (::access(proc_path(file.Get()).c_str(), F_OK) != 0)
        return B_UNSUPPORTED;
    if (lock_exclusively(file.Get()) != 0)
        return last_error();
    fFile = std::move(file);
    fUnnamed = true;
    return B_OK;
#else
    return B_UNSUPPORTED;
#endif
}

status_t TemporaryFile::CreateNamed()
{
    for (int attempt = 0; attempt < kNameAttempts; attempt++) {
        std::string name = FreshName();
        FileDescriptor file(::openat(fDirectory.Get(), name.c_str(),
            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.IsValid()) {
            if (errno == EEXIST)
                continue;
            return last_error();
        }
        if (lock_exclusively(file.Get()) != 0) {
            status_t status = last_error();
            ::unlinkat(fDirectory.Get(), name.c_str(), 0);
            return status;
        }
        // A sweep that came between the creation and the lock found the file
        // unlocked and removed it; start again with a new one.
        if (!name_refers_to(fDirectory.Get(), name, file.Get()))
            continue;
        fFile = std::move(file);
        fName = std::move(name);
        return B_OK;
    }
    return B_NAME_IN_USE;
}

status_t TemporaryFile::CommitAs(const std::string& leaf)
{
    if (fUnnamed) {
        status_t status = LinkUnnamed();
        if (status != B_OK)
            return status;
    }
    if (::renameat(fDirectory.Get(), fName.c_str(), fDirectory.Get(), leaf.c_str()) != 0)
        return last_error();
    fCommitted = true;
    status_t status = fFile.Close() == 0 ? B_OK : last_error();
    if (::fsync(fDirectory.Get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return last_error();
    return status;
}

// Links the unnamed file under a fresh temporary name; it stays locked.
status_t TemporaryFile::LinkUnnamed()
{
    for (int attempt = 0; attempt < kNameAttempts; attempt++) {
        std::string name = FreshName();
        int result = ::linkat(fFile.Get(), "", fDirectory.Get(), name.c_str(), AT_EMPTY_PATH);
        if (result != 0 && (errno == ENOENT || errno == EPERM)) {
            result = ::linkat(AT_FDCWD, proc_path(fFile.Get()).c_str(), fDirectory.Get(),
                name.c_str(), AT_SYMLINK_FOLLOW);
        }
        if (result == 0) {
            fName = std::move(name);
            return B_OK;
        }
        if (errno != EEXIST)
            return last_error();
    }
    return B_NAME_IN_USE;
}

std::string TemporaryFile::FreshName() const
{
    unsigned char noise[kSuffixLength] = {};
    if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
        // No entropy to be had: the time and the process still vary the name.
        struct timespec now = {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        uint64 mix = static_cast<uint64>(now.tv_nsec) * 2654435761u ^ static_cast<uint64>(::getpid())
            ^ static_cast<uint64>(now.tv_sec) << 32;
        for (size_t i = 0; i < kSuffixLength; i++, mix >>= 8)
            noise[i] = static_cast<unsigned char>(mix);
    }
    std::string name = fPrefix;
    constexpr size_t kAlphabetSize = sizeof kSuffixAlphabet - 1;
    for (size_t i = 0; i < kSuffixLength; i++)
        name += kSuffixAlphabet[noise[i] % kAlphabetSize];
    return name;
}

void TemporaryFile::SweepStale(int directory, const std::string& leaf)
{
    for (const std::string& name : names_in(directory, prefix_for(leaf)))
        remove_if_stale(directory, name);
}
