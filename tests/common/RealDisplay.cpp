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
    return true;
}
