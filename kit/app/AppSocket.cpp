/*
 * Turns an application's signature into a socket path and moves whole blocks of bytes over the
 * connection within a deadline. The path is a private folder from app_runtime_directory plus a
 * file name made from the signature. Listener and peers work it out separately, so both must
 * follow the same naming rules and see the same environment variables. Reading and writing share
 * wait_for, which turns the absolute deadline into a poll timeout for each round.
 */
#include "AppSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tbx {

namespace {

// Stable across runs and builds, for signatures too long for a socket path.
uint64 fnv1a(const std::string& text)
{
    uint64 hash = 14695981039346656037ull;
    // Unsigned, so that bytes above 127 are not sign-extended into the upper bits of the hash.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

status_t check_private_directory(const std::string& path)
{
    struct stat info;
    // lstat does not follow a symbolic link, so a link fails the directory test below even if it
    // leads to a good folder.
    if (lstat(path.c_str(), &info) != 0)
        return status_from_errno(errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return B_NOT_ALLOWED;
    // No access for group or others: 0700 passes, 0750 leaves 050 and is refused.
    if ((info.st_mode & 077) != 0)
        return B_NOT_ALLOWED;
    return B_OK;
}

int remaining_ms(bigtime_t deadline)
{
    if (deadline == B_INFINITE_TIMEOUT)
        return -1;
    const bigtime_t left = deadline - system_time();
    if (left <= 0)
        return 0;
    // Rounds up, so 1 microsecond left waits 1 ms instead of becoming a zero timeout; the cap
    // keeps the result within an int.
    return static_cast<int>(std::min<bigtime_t>((left + 999) / 1000, 1 << 30));
}

status_t wait_for(int fd, short events, bigtime_t deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        // The timeout is worked out anew after each signal, so signals cannot stretch the
        // deadline. Past the deadline it is 0, and data already there still counts.
        const int ready = poll(&entry, 1, remaining_ms(deadline));
        // An error or hang-up also ends the wait; the send or recv that follows reports it.
        if (ready > 0)
            return B_OK;
        if (ready == 0)
            return B_TIMED_OUT;
        if (errno != EINTR)
            return B_IO_ERROR;
    }
}

}   // namespace

status_t app_runtime_directory(std::string* path)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        if (check_private_directory(runtime) == B_OK) {
            *path = runtime;
            return B_OK;
        }
    }
    const char* temp = std::getenv("TMPDIR");
    std::string folder = (temp != nullptr && temp[0] == '/') ? temp : "/tmp";
    folder += "/kit-runtime-" + std::to_string(geteuid());
    // An existing folder is usual from the second run on, but someone else may have made it, so it
    // is checked like the first choice.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return status_from_errno(errno);
    const status_t status = check_private_directory(folder);
    if (status != B_OK)
        return status;
    *path = folder;
    return B_OK;
}

status_t app_socket_path(const char* signature, std::string* path)
{
    if (signature == nullptr || signature[0] == '\0')
        return B_BAD_VALUE;
    std::string directory;
    const status_t status = app_runtime_directory(&directory);
    if (status != B_OK)
        return status;
    std::string name;
    for (const char* c = signature; *c != '\0'; c++) {
        const unsigned char u = static_cast<unsigned char>(*c);
        // Keeps the name to one path component: "application/x-Foo" becomes "application_x-foo".
        // Signatures that differ only in case share a socket.
        name += (std::isalnum(u) || u == '.' || u == '-') ? static_cast<char>(std::tolower(u)) : '_';
    }
    std::string full = directory + "/" + name + ".app";
    // A length equal to the array's size is too long as well, because the terminator needs a byte.
    if (full.size() >= sizeof(sockaddr_un::sun_path)) {
        char hashed[32];
        std::snprintf(hashed, sizeof(hashed), "/app-%016llx.app",
            static_cast<unsigned long long>(fnv1a(name)));
        // Always adds 25 characters, so the check below fails only when the folder's own path is
        // too long.
        full = directory + hashed;
        if (full.size() >= sizeof(sockaddr_un::sun_path))
            return B_NAME_TOO_LONG;
    }
    *path = full;
    return B_OK;
}

bool app_peer_is_same_user(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // The kernel supplies these credentials, not the peer's messages, and the test works from
    // either end of the connection.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return length == sizeof(credentials) && credentials.uid == geteuid();
}

status_t app_connect(const std::string& path, FileDescriptor* connection)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return B_NAME_TOO_LONG;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.IsValid())
        return status_from_errno(errno);
    int result;
    do {
        result = connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        // A refused connection means a socket file without a listener; to the caller that is the
        // same as no file.
        if (error == ECONNREFUSED || error == ENOENT)
            return B_ENTRY_NOT_FOUND;
        return status_from_errno(error);
    }
    // Checked before the caller gets the connection, so nothing is sent to another user's process.
    if (!app_peer_is_same_user(fd.Get()))
        return B_NOT_ALLOWED;
    *connection = std::move(fd);
    return B_OK;
}

status_t app_connect_signature(const char* signature, FileDescriptor* connection)
{
    std::string path;
    const status_t status = app_socket_path(signature, &path);
    if (status != B_OK)
        return status;
    return app_connect(path, connection);
}

status_t app_write_all(int fd, const void* data, size_t size, bigtime_t deadline)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (const status_t status = wait_for(fd, POLLOUT, deadline); status != B_OK)
            return status;
        // A closed peer gives an error here instead of a SIGPIPE. The call never blocks: with a
        // full buffer it returns EAGAIN, and the loop waits again under the deadline.
        const ssize_t written = send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return B_IO_ERROR;
        }
        // send may take only part of the block; the rest goes in the next round.
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return B_OK;
}

status_t app_read_all(int fd, void* data, size_t size, bigtime_t deadline)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        if (const status_t status = wait_for(fd, POLLIN, deadline); status != B_OK)
            return status;
        const ssize_t got = recv(fd, bytes, size, MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return B_IO_ERROR;
        }
        // Zero means the peer has closed. It is an error even before the first byte, which is how
        // Serve notices the end of a connection.
        if (got == 0)
            return B_IO_ERROR;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return B_OK;
}

}   // namespace tbx
