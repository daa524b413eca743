#pragma once
// For tests on a real X server (a PrivateXvfb): the display server on the
// SDL backend for a scope, and the X tools (xdotool, xwd) run to their end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PrivateXvfb.h"
#include "SupportDefs.h"
#include "TempDirectory.h"

// The display server on SDL for the test's span; it stops before the X
// server does, so declare it after the PrivateXvfb.
class SdlServer {
public:
    SdlServer();
    ~SdlServer();
    SdlServer(const SdlServer&) = delete;
    SdlServer& operator=(const SdlServer&) = delete;
    status_t Status() const { return fStatus; }

private:
    status_t fStatus;
};

// Whether /usr/bin has the program.
bool ToolInstalled(const char* program);

// Runs a tool to its end (bounded); false when it could not be run or did
// not end. Its output (standard output and error, which go to `log`) comes
// back in `output` when given.
bool RunTool(const std::vector<std::string>& argv, const std::string& log,
    std::string* output = nullptr);

// A test on a real X server: a private Xvfb named in DISPLAY, SDL on X11,
// the display server on the SDL backend for the test's span, and a scratch
// folder. Skipped where Xvfb, xwd or xdotool is missing. Windows the test
// makes must be gone by its end (the server stops after the test body).
class RealDisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Display() const { return fXvfb->Display(); }
    const TempDirectory& Folder() const { return fFolder; }

private:
    std::unique_ptr<PrivateXvfb> fXvfb;
    std::vector<std::unique_ptr<ScopedEnvironment>> fEnvironment;
    std::unique_ptr<SdlServer> fServer;
    TempDirectory fFolder;
};
