/*
 * Sets up tests against a real X server and runs helper programs beside them. SetUp() brings up
 * the X server, then the environment that names it, then the display server, which needs both;
 * TearDown() goes the other way. RunTool() polls a child process until it exits and reads its
 * output back from the log file.
 */
#include "RealDisplay.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "ChildProcess.h"
#include "DisplayServer.h"
#include "SdlBackend.h"
#include "TestDesktop.h"

namespace {

constexpr bigtime_t kToolTimeout = 20000000;

}   // namespace

SdlServer::SdlServer()
{
    DisplayServer::Stop();
    fStatus = DisplayServer::Start(std::make_unique<SdlBackend>());
}

SdlServer::~SdlServer()
{
    DisplayServer::Stop();
}

bool ToolInstalled(const char* program)
{
    return access((std::string("/usr/bin/") + program).c_str(), X_OK) == 0;
}

bool RunTool(const std::vector<std::string>& argv, const std::string& log, std::string* output)
{
    ChildProcess tool(argv, log);
    if (!tool.Started() || !TestDesktop::WaitUntil([&] { return !tool.IsRunning(); }, kToolTimeout))
        return false;
    if (output != nullptr) {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        *output = text.str();
    }
    // True means only that the tool ended; its exit status is not looked at.
    return true;
}

void RealDisplayTest::SetUp()
{
    if (!PrivateXvfb::IsInstalled() || !ToolInstalled("xwd") || !ToolInstalled("xdotool"))
        GTEST_SKIP() << "Xvfb, xwd or xdotool is missing (apt-get install xvfb x11-apps xdotool)";
    fXvfb = std::make_unique<PrivateXvfb>();
    ASSERT_TRUE(fXvfb->IsReady()) << fXvfb->Log();
    fEnvironment.push_back(std::make_unique<ScopedEnvironment>("DISPLAY", fXvfb->Display()));
    fEnvironment.push_back(std::make_unique<ScopedEnvironment>("SDL_VIDEODRIVER", "x11"));
    fServer = std::make_unique<SdlServer>();
    ASSERT_EQ(fServer->Status(), B_OK);
}

void RealDisplayTest::TearDown()
{
    // This also runs after a skip or a failed assertion in SetUp(), when some members are still
    // null or empty, which reset() and clear() accept.
    fServer.reset();
    fEnvironment.clear();
    fXvfb.reset();
}
