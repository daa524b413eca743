// The private JACK server fixture leaves nothing behind.

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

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

}   // namespace
