#pragma once
// The per-user sockets through which running applications are found by
// their signatures. Each application that makes itself known listens on a
// stream socket named after its signature in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a folder of the user's own under the temporary
// directory; either must be a real folder of this user with mode 0700).
//
// A connection carries frames: a 32-bit length and that many bytes of a
// flattened message; the listener answers each frame with a 32-bit status.
// Both ends check that the peer runs as the same user and refuse others.

#include <string>

#include "FileDescriptor.h"
#include "OS.h"
#include "SupportDefs.h"

namespace tbx {

// Frames longer than this are refused: a few documents' paths, not data.
inline constexpr uint32 kMaxAppFrameSize = 1024 * 1024;

// The runtime folder, created when missing and checked (owner, mode, no
// symbolic link). B_NOT_ALLOWED when it belongs to someone else or others
// may enter it.
[[nodiscard]] status_t app_runtime_directory(std::string* path);
// The socket's path for a signature (case does not matter in signatures).
[[nodiscard]] status_t app_socket_path(const char* signature, std::string* path);

// True when the process at the other end of a connected Unix socket runs
// with this process's effective user id.
bool app_peer_is_same_user(int fd);

// Connects to the socket at `path` and checks the peer. B_ENTRY_NOT_FOUND
// when nothing listens there (also a stale socket file), B_NOT_ALLOWED when
// another user listens.
[[nodiscard]] status_t app_connect(const std::string& path, FileDescriptor* connection);
[[nodiscard]] status_t app_connect_signature(const char* signature, FileDescriptor* connection);

// Whole-frame I/O with an absolute deadline (B_INFINITE_TIMEOUT waits as
// long as it takes). B_TIMED_OUT at the deadline, B_IO_ERROR when the peer
// went away or broke the framing.
[[nodiscard]] status_t app_write_all(int fd, const void* data, size_t size, bigtime_t deadline);
[[nodiscard]] status_t app_read_all(int fd, void* data, size_t size, bigtime_t deadline);

}   // namespace tbx
