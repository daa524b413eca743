/*
 * Starts the synthesizer as a child process with an environment built for it, then polls its log
 * or its running state until a deadline. Settings reach it through files under the home folder, so
 * WriteSettings has to run before the constructor.
 */
#include "KlangwerkProcess.h"

#include <cstdlib>
#include <vector>

#include "OS.h"
#include "TestDesktop.h"

namespace {

// Sets variables for the child's start and puts the old values back.
class EnvironmentScope {
public:
    explicit EnvironmentScope(const std::map<std::string, std::string>& values)
    {
        for (const auto& [name, value] : values)
            fScopes.push_back(std::make_unique<ScopedEnvironment>(name.c_str(), value));
    }

private:
    std::vector<std::unique_ptr<ScopedEnvironment>> fScopes;
};

}   // namespace

KlangwerkProcess::KlangwerkProcess(const TempDirectory& home,
    const std::map<std::string, std::string>& environment, const std::string& logName)
{
    std::map<std::string, std::string> all = {
        {"HOME", home.Path()},
        {"XDG_CONFIG_HOME", home / ".config"},
        {"TBX_BACKEND", "virtual"},
    };
    // The caller's values go in last and win: {"TBX_BACKEND", "sdl"} replaces "virtual" here.
    for (const auto& [name, value] : environment)
        all[name] = value;
    // The child has to be started while this local is alive; the old values return when the
    // constructor ends.
    EnvironmentScope scope(all);
    fProcess = std::make_unique<ChildProcess>(std::vector<std::string>{Program()}, home / logName,
        ChildProcess::Input::kNone, ChildProcess::Lifetime::kEndsWithCaller);
}

KlangwerkProcess::~KlangwerkProcess()
{
    fProcess->Stop();
}

std::string KlangwerkProcess::Program()
{
    return std::string(TBX_BINARY_DIR) + "/Klangwerk";
}

void KlangwerkProcess::WriteSettings(const TempDirectory& home, const KlangwerkSettings& settings)
{
    // These match the constructor's defaults, so Save() writes where the child will look.
    ScopedEnvironment homeScope("HOME", home.Path());
    ScopedEnvironment configScope("XDG_CONFIG_HOME", home / ".config");
    settings.Save();
}

bool KlangwerkProcess::WaitForLog(const std::string& text, bigtime_t timeout)
{
    return TestDesktop::WaitUntil([&] { return Log().find(text) != std::string::npos; }, timeout);
}

bool KlangwerkProcess::WaitForExit(bigtime_t timeout)
{
    return TestDesktop::WaitUntil([&] { return !fProcess->IsRunning(); }, timeout);
}
