// A test's private X server ends with the test, also when the test process
// is killed (as CTest kills one that hangs) and no destructor runs.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "PrivateXvfb.h"
#include "TempDirectory.h"
#include "TestDesktop.h"

namespace {

constexpr char kHoldVariable[] = "TBX_PRIVATE_XVFB_HOLD";

// The pid of the Xvfb that serves a display number, from the processes'
// command lines; -1 when none does.
pid_t xvfb_of_display(const std::string& display)
{
    std::string command = "pgrep -f '^/usr/bin/Xvfb " + display + " '";
    pid_t pid = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%d", &pid) != 1)
            pid = -1;
        pclose(pipe);
    }
    return pid;
}

}   // namespace

// Started by the test below as a process of its own: a server, then nothing
// until it is killed.
TEST(PrivateXvfbHold, HoldsAServerUntilKilled)
{
    if (std::getenv(kHoldVariable) == nullptr)
        GTEST_SKIP() << "runs only inside PrivateXvfbTest";
    PrivateXvfb xvfb;
    ASSERT_TRUE(xvfb.IsReady()) << xvfb.Log();
    std::printf("display %s\n", xvfb.Display().c_str());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::minutes(5));
}

TEST(PrivateXvfbTest, AServerEndsWithItsTestEvenWhenTheTestIsKilled)
{
    if (!PrivateXvfb::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed on this machine";
    TempDirectory directory;
    ASSERT_TRUE(directory.IsValid());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    ScopedEnvironment hold(kHoldVariable, "1");
    ChildProcess test({self, "--gtest_filter=PrivateXvfbHold.*"}, directory / "hold.log");
    ASSERT_TRUE(test.Started());
    char display[32] = "";
    ASSERT_TRUE(TestDesktop::WaitUntil(
        [&] {
            const std::string log = test.Log();
            const size_t at = log.find("display ");
            return at != std::string::npos && log.find('\n', at) != std::string::npos
                && std::sscanf(log.c_str() + at, "display %31s", display) == 1;
        },
        60000000))
        << test.Log();
    const pid_t server = xvfb_of_display(display);
    ASSERT_GT(server, 0) << "no Xvfb serves " << display;

    kill(test.Pid(), SIGKILL);
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return kill(server, 0) != 0; }, 10000000))
        << "Xvfb " << display << " outlived its test";
    if (kill(server, 0) == 0)
        kill(server, SIGKILL);
}
