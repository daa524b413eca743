#pragma once
// The listening end of an application's socket (see AppSocket.h): claims
// the socket for a signature and, in a thread of its own, delivers every
// message a peer of the same user sends to the application's looper.
//
// Claiming holds a lock file beside the socket, so two programs starting at
// once cannot both take the name. A socket file nobody listens on any more
// (left by a crashed run), or one another user listens on, is replaced.

#include <memory>
#include <string>
#include <thread>

#include "FileDescriptor.h"
#include "SupportDefs.h"

class BLooper;

namespace tbx {

class AppListener {
public:
    enum class Outcome {
        kListening,      // this process now answers for the signature
        kOtherRunning,   // a live application of this user holds it
        kFailed          // no runtime folder or no socket; `status` says why
    };

    // `target` receives the messages; it must outlive the listener.
    static std::unique_ptr<AppListener> Claim(const char* signature, BLooper* target,
        Outcome* outcome, status_t* status = nullptr);

    // Stops listening and removes the socket file, unless another program
    // has replaced it meanwhile.
    ~AppListener();
    AppListener(const AppListener&) = delete;
    AppListener& operator=(const AppListener&) = delete;

    const std::string& SocketPath() const { return fPath; }

private:
    AppListener(std::string path, FileDescriptor socket, BLooper* target);

    void Loop();
    void Serve(int connection);

    std::string fPath;
    FileDescriptor fSocket;
    FileDescriptor fWakeRead;
    FileDescriptor fWakeWrite;
    BLooper* fTarget;
    dev_t fDevice = 0;
    ino_t fInode = 0;
    std::thread fThread;
};

}   // namespace tbx
