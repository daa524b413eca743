/*
 * Keeps one descriptor, with -1 for none, and hands it on through Release and Reset so that one
 * object at a time closes it.
 */
#include "FileDescriptor.h"

#include <unistd.h>

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

int FileDescriptor::Release()
{
    int fd = fFd;
    fFd = -1;
    return fd;
}

void FileDescriptor::Reset(int fd)
{
    if (fFd >= 0)
        ::close(fFd);
    fFd = fd;
}

int FileDescriptor::Close()
{
    if (fFd < 0)
        return 0;
    int result = ::close(fFd);
    // Cleared even when close fails: Linux has freed the number by then, and a second close could
    // hit a descriptor opened since.
    fFd = -1;
    return result;
}
