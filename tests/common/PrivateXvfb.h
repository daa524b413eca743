#pragma once
// An X server of one test's own: Xvfb on a display number no other test
// uses (numbers from a high base, each held by a file lock while its server
// runs), 1024 x 768 (or the size asked for) x 24, no TCP. The constructor waits (bounded) until the
// server takes connections; the destructor stops it, also when the test
// fails, and the server dies with the test process if that is killed.

#include <memory>
#include <string>

#include "ChildProcess.h"
#include "TempDirectory.h"

class PrivateXvfb {
public:
    PrivateXvfb();
    PrivateXvfb(int width, int height);
    ~PrivateXvfb();
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    static bool IsInstalled();

    bool IsReady() const { return fReady; }
    // ":N", for DISPLAY.
    std::string Display() const { return ":" + std::to_string(fNumber); }
    std::string Log() const;
    void Stop();

private:
    bool TryNumber(int number);
    bool WaitUntilReady(int number);

    TempDirectory fDirectory;
    std::string fScreen;   // "WxHx24"
    int fLock = -1;
    int fNumber = -1;
    std::unique_ptr<ChildProcess> fServer;
    bool fReady = false;
};
