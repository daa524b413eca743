/*
 * Makes this process answer for a signature and passes what peers send on to a looper. Claim first
 * tries to connect to the socket; only when that fails does it bind a new one and start the
 * thread. Loop accepts connections and Serve reads the frames of one, so a peer is finished with
 * before the next is accepted. The destructor wakes the thread through a pipe and joins it before
 * it touches the socket file.
 */
#include "AppListener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "AppSocket.h"
#include "Looper.h"
#include "Message.h"

namespace tbx {

namespace {

// A peer gets this long to send its frame once connected.
constexpr bigtime_t kFrameTimeout = 2000000;

// Holds an exclusive lock on the file beside the socket while the socket
// is checked and claimed.
class ClaimLock {
public:
    explicit ClaimLock(const std::string& socketPath)
        : fFd(open((socketPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (fFd.IsValid()) {
            // Waits until the current holder lets go; a signal only interrupts the wait, so it is
            // taken up again.
            while (flock(fFd.Get(), LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    bool IsValid() const { return fFd.IsValid(); }

private:
    FileDescriptor fFd;   // closing it releases the lock
};

status_t bind_listening_socket(const std::string& path, FileDescriptor* result)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The extra byte is the terminator. It fits because app_socket_path refuses paths that fill
    // sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.IsValid())
        return status_from_errno(errno);
    // bind fails on an existing file, so a leftover one goes first; having none is the normal
    // case. The caller holds the claim lock and has found no live listener of this user.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return status_from_errno(errno);
    if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return status_from_errno(errno);
    chmod(path.c_str(), 0600);
    if (listen(fd.Get(), 16) != 0)
        return status_from_errno(errno);
    *result = std::move(fd);
    return B_OK;
}

}   // namespace

std::unique_ptr<AppListener> AppListener::Claim(const char* signature, BLooper* target,
    Outcome* outcome, status_t* status)
{
    status_t ignored;
    status_t& result = status != nullptr ? *status : ignored;
    *outcome = Outcome::kFailed;
    std::string path;
    result = app_socket_path(signature, &path);
    if (result != B_OK)
        return nullptr;
    ClaimLock lock(path);
    if (!lock.IsValid()) {
        result = status_from_errno(errno);
        return nullptr;
    }
    FileDescriptor probe;
    // The probe sends nothing. Every failure counts as "not running", including a listener of
    // another user, which app_connect refuses.
    if (app_connect(path, &probe) == B_OK) {
        *outcome = Outcome::kOtherRunning;
        result = B_OK;
        return nullptr;
    }
    FileDescriptor socket;
    result = bind_listening_socket(path, &socket);
    if (result != B_OK)
        return nullptr;
    std::unique_ptr<AppListener> listener(new AppListener(path, std::move(socket), target));
    if (!listener->fThread.joinable()) {
        result = B_NO_MEMORY;
        return nullptr;
    }
    *outcome = Outcome::kListening;
    return listener;
}

AppListener::AppListener(std::string path, FileDescriptor socket, BLooper* target)
    : fPath(std::move(path)), fSocket(std::move(socket)), fTarget(target)
{
    struct stat info;
    // Device and inode identify the file just bound; the path alone would also match a successor's
    // socket.
    if (stat(fPath.c_str(), &info) == 0) {
        fDevice = info.st_dev;
        fInode = info.st_ino;
    }
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    fWakeRead.Reset(pipeEnds[0]);
    fWakeWrite.Reset(pipeEnds[1]);
    // Started last, when the socket and the pipe that Loop polls are in place.
    fThread = std::thread([this] { Loop(); });
}

AppListener::~AppListener()
{
    if (fThread.joinable()) {
        const char wake = 1;
        // One byte makes the pipe readable, which ends a poll that has no timeout.
        while (write(fWakeWrite.Get(), &wake, 1) < 0 && errno == EINTR) {
        }
        // Loop looks at the pipe only between connections, so this also waits for the one being
        // served.
        fThread.join();
    }
    // Only our own socket file goes: a later run may have replaced it.
    ClaimLock lock(fPath);
    struct stat info;
    if (stat(fPath.c_str(), &info) == 0 && info.st_dev == fDevice && info.st_ino == fInode)
        unlink(fPath.c_str());
}

void AppListener::Loop()
{
    for (;;) {
        pollfd entries[2] = {{fSocket.Get(), POLLIN, 0}, {fWakeRead.Get(), POLLIN, 0}};
        if (poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the socket, so stopping wins over a connection that is already waiting.
        if (entries[1].revents != 0)
            return;
        if ((entries[0].revents & POLLIN) == 0)
            continue;
        FileDescriptor connection(accept4(fSocket.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection.IsValid())
            continue;
        if (app_peer_is_same_user(connection.Get()))
            Serve(connection.Get());
    }
}

// One connection, one frame at a time until the peer closes it; a peer that
// only looks (IsRunning) closes it at once.
void AppListener::Serve(int connection)
{
    for (;;) {
        // One deadline covers the size, the body and the reply, and each frame gets a new one. A
        // peer that stays connected but silent is dropped after two seconds.
        const bigtime_t deadline = system_time() + kFrameTimeout;
        uint32 size = 0;
        if (app_read_all(connection, &size, sizeof(size), deadline) != B_OK)
            return;
        // Checked before the buffer is allocated, since the peer chooses this number.
        if (size == 0 || size > kMaxAppFrameSize)
            return;
        std::vector<char> frame(size);
        if (app_read_all(connection, frame.data(), size, deadline) != B_OK)
            return;
        BMessage message;
        int32 status = message.Unflatten(frame.data(), static_cast<ssize_t>(size));
        // The reply tells whether the message was posted, not whether it was handled. A frame that
        // cannot be unflattened gets its error back and the connection goes on: its bytes are all
        // read, so the next size follows.
        if (status == B_OK)
            status = fTarget->PostMessage(&message);
        if (app_write_all(connection, &status, sizeof(status), deadline) != B_OK)
            return;
    }
}

}   // namespace tbx
