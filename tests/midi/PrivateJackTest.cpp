// The private JACK server fixture leaves nothing behind.

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "PrivateJack.h"
#include "TempDirectory.h"

namespace {

// The processes left in the process group, as pgrep sees them.
std::string processes_in_group(pid_t group)
{
    std::string command = "pgrep -a -g " + std::to_string(group);
    std::string found;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, pipe) != nullptr)
            found += line;
        pclose(pipe);
    }
    return found;
}

std::string shm_entries_mentioning(const std::string& text)
{
    std::string found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
        std::string leaf = entry.path().filename().string();
        if (leaf.find("_" + text + "_") != std::string::npos)
            found += leaf + "\n";
    }
    return found;
}

TEST(PrivateJackTest, StopLeavesNoProcessAndNoSharedMemoryBehind)
{
    if (!PrivateJack::IsInstalled())
        GTEST_SKIP() << "jackd is not installed on this machine";
    PrivateJack jack;
    ASSERT_TRUE(jack.IsReady()) << jack.Log();
    EXPECT_STREQ(std::getenv("JACK_DEFAULT_SERVER"), jack.ServerName().c_str());
    pid_t server = jack.Pid();
    EXPECT_NE(processes_in_group(server), "");
    JackClientPtr visitor = jack.OpenClient("visitor");
    ASSERT_NE(visitor, nullptr);

    // Stopped with a client still attached, as a failing test leaves it.
    jack.Stop();
    // A client whose server went away is never closed: libjack closes and
    // frees such clients itself when this process next opens one (the MIDI
    // kit's service may do so at any moment), and a close of ours could
    // then free it twice.
    (void)visitor.release();
    EXPECT_EQ(processes_in_group(server), "");
    EXPECT_EQ(kill(server, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    // The name stays this object's until it is gone, so nobody else's
    // server can be mistaken for a leftover here.
    EXPECT_EQ(shm_entries_mentioning(jack.ServerName()), "");
}

TEST(PrivateJackTest, TheDestructorStopsTheServerAndRestoresTheEnvironment)
{
    if (!PrivateJack::IsInstalled())
        GTEST_SKIP() << "jackd is not installed on this machine";
    ScopedEnvironment before("JACK_DEFAULT_SERVER", "before");
    pid_t server = -1;
    {
        PrivateJack jack;
        ASSERT_TRUE(jack.IsReady()) << jack.Log();
        server = jack.Pid();
    }
    EXPECT_EQ(processes_in_group(server), "");
    EXPECT_STREQ(std::getenv("JACK_DEFAULT_SERVER"), "before");
}

constexpr char kHoldVariable[] = "TBX_PRIVATE_JACK_HOLD";

// The hidden case of the test below: a test that makes its server, says
// which it is, and then hangs until it is killed.
TEST(PrivateJackHold, MakesItsServerAndWaits)
{
    if (std::getenv(kHoldVariable) == nullptr)
        GTEST_SKIP() << "runs only inside PrivateJackTest";
    PrivateJack jack;
    ASSERT_TRUE(jack.IsReady()) << jack.Log();
    std::printf("server %d %s\n", jack.Pid(), jack.ServerName().c_str());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::minutes(5));
}

bool wait_for_exit(pid_t pid, std::chrono::milliseconds bound)
{
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (kill(pid, 0) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(PrivateJackTest, AServerEndsWithItsTestEvenWhenTheTestIsKilled)
{
    if (!PrivateJack::IsInstalled())
        GTEST_SKIP() << "jackd is not installed on this machine";
    TempDirectory directory;
    ASSERT_TRUE(directory.IsValid());
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    pid_t server = -1;
    char name[64] = "";
    {
        ScopedEnvironment hold(kHoldVariable, "1");
        ChildProcess test({self, "--gtest_filter=PrivateJackHold.*"}, directory / "hold.log");
        ASSERT_TRUE(test.Started());
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (server < 0 && test.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            std::string log = test.Log();
            size_t at = log.find("server ");
            if (at != std::string::npos && log.find('\n', at) != std::string::npos)
                std::sscanf(log.c_str() + at, "server %d %63s", &server, name);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GT(server, 0) << test.Log();
        // Killed as CTest kills a test that hangs: nothing of it runs on.
        kill(test.Pid(), SIGKILL);
        EXPECT_TRUE(wait_for_exit(server, std::chrono::seconds(10))) << "jackd outlived its test";
    }
    if (kill(server, 0) == 0)
        kill(server, SIGKILL);

    // The next test gets a server, under the same name or another.
    PrivateJack next;
    EXPECT_TRUE(next.IsReady()) << next.Log();
    EXPECT_EQ(next.ServerName().rfind("tbx-test-jack-", 0), 0u) << next.ServerName();
    EXPECT_NE(next.Pid(), server);
}

}   // namespace
