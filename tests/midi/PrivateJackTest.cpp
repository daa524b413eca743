// The private JACK server fixture leaves nothing behind.

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "PrivateJack.h"

namespace {

// The processes whose command line mentions the text, as pgrep sees them.
std::string processes_mentioning(const std::string& text)
{
    std::string command = "pgrep -af -- '" + text + "'";
    std::string found;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, pipe) != nullptr) {
            std::string entry = line;
            // pgrep's own shell mentions the text too.
            if (entry.find("pgrep") == std::string::npos)
                found += entry;
        }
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

TEST(PrivateJackTest, RunsUnderItsOwnNameAndLeavesNothingBehind)
{
    if (!PrivateJack::IsInstalled())
        GTEST_SKIP() << "jackd is not installed on this machine";
    std::string name;
    pid_t pid = -1;
    {
        PrivateJack jack;
        ASSERT_TRUE(jack.IsReady()) << jack.Log();
        name = jack.ServerName();
        pid = jack.Pid();
        EXPECT_STREQ(std::getenv("JACK_DEFAULT_SERVER"), name.c_str());
        EXPECT_NE(processes_mentioning(name), "");
        JackClientPtr client = jack.OpenClient("visitor");
        EXPECT_NE(client, nullptr);
    }
    EXPECT_EQ(processes_mentioning(name), "");
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(shm_entries_mentioning(name), "");
    EXPECT_NE(std::getenv("JACK_DEFAULT_SERVER") != nullptr
        ? std::string(std::getenv("JACK_DEFAULT_SERVER")) : std::string(), name);
}

TEST(PrivateJackTest, TwoServersInOneProcessHaveDifferentNames)
{
    if (!PrivateJack::IsInstalled())
        GTEST_SKIP() << "jackd is not installed on this machine";
    PrivateJack first;
    PrivateJack second;
    ASSERT_TRUE(first.IsReady()) << first.Log();
    ASSERT_TRUE(second.IsReady()) << second.Log();
    EXPECT_NE(first.ServerName(), second.ServerName());
}

}   // namespace
