#pragma once
// Owns a file descriptor and closes it; movable, not copyable.

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fFd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fFd(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fFd; }
    bool IsValid() const { return fFd >= 0; }
    // Gives up ownership without closing.
    int Release();
    void Reset(int fd = -1);
    // Closes now and answers the status of close(), which on some file
    // systems is the first to report a failed write.
    int Close();

private:
    int fFd = -1;
};
