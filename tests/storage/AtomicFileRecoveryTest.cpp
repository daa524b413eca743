// What a replace leaves in the target's folder: while it writes, when its
// process is killed in the middle, and when an earlier one died there.

#include <AtomicFile.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "OrdinaryUser.h"
#include "TempDirectory.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kBound = 10s;
constexpr size_t kChunk = 8192;

// Every version has a length and a fill of its own, so a torn file shows.
const std::string kFirst(20000, 'f');
const std::string kEven(64 * 1024, 'e');
const std::string kOdd(5 * kChunk + 17, 'o');

bool is_temporary_name(const std::string& name)
{
    const std::string prefix = ".song.tbx.tmp-";
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// Waits for `count` bytes on `fd`, at most kBound for each; false on a
// timeout or when the writer's end closed first.
bool read_bytes(int fd, int count)
{
    for (int i = 0; i < count; i++) {
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kBound).count())) != 1)
            return false;
        char byte;
        if (read(fd, &byte, 1) != 1)
            return false;
    }
    return true;
}

status_t save_text(const std::string& path, const std::string& text,
    AtomicStaging staging = AtomicStaging::Automatic)
{
    return atomic_replace_file(path.c_str(), [&](BPositionIO& output) {
        return output.WriteExactly(text.data(), text.size());
    }, staging);
}

void busy_wait(std::chrono::microseconds span)
{
    auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
    }
}

// Writes `content` in chunks and reports each chunk as one byte on `progress`.
status_t write_reporting(BPositionIO& output, const std::string& content, int progress)
{
    for (size_t offset = 0; offset < content.size(); offset += kChunk) {
        size_t size = std::min(kChunk, content.size() - offset);
        status_t status = output.WriteExactly(content.data() + offset, size);
        if (status != B_OK)
            return status;
        if (write(progress, "t", 1) != 1)
            return B_ERROR;
    }
    return B_OK;
}

// The child's life: saves by turns until it is killed. Exits with 2 when a
// save fails.
[[noreturn]] void save_forever(const std::string& path, AtomicStaging staging, int progress)
{
    for (unsigned round = 0;; round++) {
        const std::string& content = round % 2 == 0 ? kEven : kOdd;
        status_t status = atomic_replace_file(path.c_str(), [&](BPositionIO& output) {
            return write_reporting(output, content, progress);
        }, staging);
        if (status != B_OK)
            _exit(2);
    }
}

// A process that holds an exclusive lock on a file until it is let go.
class LockHolder {
public:
    explicit LockHolder(const std::string& path)
    {
        int locked[2];
        int release[2];
        if (pipe2(locked, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0)
            return;
        fPid = fork();
        if (fPid == 0) {
            close(locked[0]);
            close(release[1]);
            int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || flock(fd, LOCK_EX) != 0)
                _exit(1);
            if (write(locked[1], "L", 1) != 1)
                _exit(1);
            char byte;
            read(release[0], &byte, 1);   // returns when the parent lets go
            _exit(0);
        }
        close(locked[1]);
        close(release[0]);
        fRelease = release[1];
        fLocked = fPid > 0 && read_bytes(locked[0], 1);
        close(locked[0]);
    }

    ~LockHolder() { LetGo(); }

    bool Locked() const { return fLocked; }

    void LetGo()
    {
        if (fRelease >= 0)
            close(fRelease);
        fRelease = -1;
        if (fPid > 0)
            waitpid(fPid, nullptr, 0);
        fPid = -1;
    }

private:
    pid_t fPid = -1;
    int fRelease = -1;
    bool fLocked = false;
};

class AtomicFileRecoveryTest : public TempDirectory {
protected:
    std::string Target() const { return In("song.tbx"); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(Root()))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> names = Names();
        std::erase_if(names, [](const std::string& name) { return !is_temporary_name(name); });
        return names;
    }

    static mode_t ModeOf(const std::string& path)
    {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    bool UnnamedFilesOffered() const
    {
        int fd = open(Root().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        close(fd);
        return true;
    }

    struct CrashFigures {
        int seenWithLeftover = 0;   // kills after which a temporary was there
    };

    // Kills a child that saves in a loop `kills` times, each at a random
    // point of its saves, and checks the folder after every kill.
    void KillDuringSaves(AtomicStaging staging, int kills, CrashFigures* figures)
    {
        const unsigned seed = std::random_device()();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const int chunksPerRound = static_cast<int>((kEven.size() + kOdd.size()) / kChunk) + 1;
        std::uniform_int_distribution<int> progress(1, 2 * chunksPerRound);
        std::uniform_int_distribution<int> delay(0, 2000);

        for (int kill = 0; kill < kills; kill++) {
            int pipeEnds[2];
            ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(pipeEnds[0]);
                save_forever(Target(), staging, pipeEnds[1]);
            }
            close(pipeEnds[1]);
            bool progressed = read_bytes(pipeEnds[0], progress(random));
            busy_wait(std::chrono::microseconds(delay(random)));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            close(pipeEnds[0]);
            ASSERT_TRUE(progressed) << "the saving child made no progress, kill " << kill;
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "a save in the child failed, kill " << kill;

            std::string content = ReadText(Target());
            ASSERT_TRUE(content == kFirst || content == kEven || content == kOdd)
                << "torn target of " << content.size() << " bytes after kill " << kill;
            ASSERT_EQ(ModeOf(Target()), 0640u);
            // Each save sweeps what the previous child left, so at most the
            // last one's temporary can be there.
            std::vector<std::string> names = Names();
            ASSERT_LE(names.size(), 2u) << "kill " << kill;
            ASSERT_EQ(names.size(), 1 + Temporaries().size());
            if (names.size() == 2)
                figures->seenWithLeftover++;
        }
    }
};

} // namespace

TEST_F(AtomicFileRecoveryTest, KilledSavesLeaveTheTargetWholeAndNoTemporaries)
{
    const struct {
        const char* what;
        AtomicStaging staging;
        int kills;
    } cases[] = {
        {"unnamed staging", AtomicStaging::Automatic, 200},
        {"named staging", AtomicStaging::Named, 200},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        WriteText(Target(), kFirst);
        ASSERT_EQ(chmod(Target().c_str(), 0640), 0);

        CrashFigures figures;
        KillDuringSaves(test.staging, test.kills, &figures);
        if (HasFatalFailure())
            return;
        RecordProperty(std::string(test.staging == AtomicStaging::Named ? "named" : "unnamed")
            + "_kills_leaving_a_temporary", figures.seenWithLeftover);
        std::printf("%s: %d of %d kills left a temporary until the next save\n", test.what,
            figures.seenWithLeftover, test.kills);

        ASSERT_EQ(save_text(Target(), kOdd), B_OK);
        EXPECT_EQ(Names(), std::vector<std::string>{"song.tbx"});
        EXPECT_EQ(ReadText(Target()), kOdd);
        EXPECT_EQ(ModeOf(Target()), 0640u);
        ASSERT_EQ(unlink(Target().c_str()), 0);
    }
}

TEST_F(AtomicFileRecoveryTest, TheNextSaveSweepsStaleTemporariesOfItsTargetOnly)
{
    WriteText(Target(), "old");
    const std::vector<std::string> stale = {".song.tbx.tmp-Stale1", ".song.tbx.tmp-a1B2c3"};
    const std::vector<std::string> kept = {
        ".other.tbx.tmp-Stale1",    // another target's
        ".song.tbx.tmp-Stale12",    // not a temporary's name
        ".song.tbx.tmp-St@le1",
        "song.tbx.tmp-Stale1",
        ".song.tbx.tmp-Held01",     // held by a living process
        ".song.tbx.tmp-Dir123",     // not a file
    };
    for (const auto& name : stale)
        WriteText(In(name), "stale");
    for (const auto& name : kept) {
        if (name.ends_with("Dir123"))
            ASSERT_EQ(mkdir(In(name).c_str(), 0755), 0);
        else
            WriteText(In(name), "kept");
    }
    LockHolder holder(In(".song.tbx.tmp-Held01"));
    ASSERT_TRUE(holder.Locked());

    ASSERT_EQ(save_text(Target(), "new"), B_OK);
    std::vector<std::string> expected = kept;
    expected.push_back("song.tbx");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(ReadText(Target()), "new");

    // Once its holder is gone, the held one is stale too.
    holder.LetGo();
    ASSERT_EQ(save_text(Target(), "newer", AtomicStaging::Named), B_OK);
    std::erase(expected, ".song.tbx.tmp-Held01");
    EXPECT_EQ(Names(), expected);
}

// A save that is still writing its named temporary keeps it, and commits
// it, while another save of the same target sweeps the folder.
TEST_F(AtomicFileRecoveryTest, ARunningSaveKeepsItsTemporaryWhileAnotherSweeps)
{
    WriteText(Target(), "old");
    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    auto slowSave = std::async(std::launch::async, [&] {
        return atomic_replace_file(Target().c_str(), [&](BPositionIO& output) -> status_t {
            status_t status = output.WriteExactly("slow ", 5);
            std::unique_lock hold(lock);
            started = true;
            changed.notify_all();
            if (!changed.wait_for(hold, kBound, [&] { return released; }))
                return B_TIMED_OUT;
            return status != B_OK ? status : output.WriteExactly("save", 4);
        }, AtomicStaging::Named);
    });
    auto letGo = [&] {
        std::lock_guard hold(lock);
        released = true;
        changed.notify_all();
    };
    {
        std::unique_lock hold(lock);
        ASSERT_TRUE(changed.wait_for(hold, kBound, [&] { return started; }));
    }
    std::vector<std::string> running = Temporaries();
    EXPECT_EQ(running.size(), 1u);

    EXPECT_EQ(save_text(Target(), "quick save"), B_OK);
    EXPECT_EQ(ReadText(Target()), "quick save");
    EXPECT_EQ(Temporaries(), running);

    letGo();
    EXPECT_EQ(slowSave.get(), B_OK);
    EXPECT_EQ(ReadText(Target()), "slow save");
    EXPECT_EQ(Names(), std::vector<std::string>{"song.tbx"});
}

// Unnamed staging shows nothing in the folder while the writer runs; named
// staging, the fallback for file systems without unnamed files, shows its
// temporary. Both keep the mode, and a failing writer leaves nothing.
TEST_F(AtomicFileRecoveryTest, StagingAndWhatTheFolderShowsMeanwhile)
{
    const struct {
        const char* what;
        AtomicStaging staging;
        size_t temporariesWhileWriting;
    } cases[] = {
        {"unnamed", AtomicStaging::Automatic, 0},
        {"named", AtomicStaging::Named, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        if (test.staging == AtomicStaging::Automatic && !UnnamedFilesOffered()) {
            std::printf("the test folder's file system has no unnamed files\n");
            continue;
        }
        WriteText(Target(), "old content, longer than the new");
        ASSERT_EQ(chmod(Target().c_str(), 0600), 0);
        size_t seen = 99;
        ASSERT_EQ(atomic_replace_file(Target().c_str(), [&](BPositionIO& output) {
            seen = Temporaries().size();
            return output.WriteExactly("new", 3);
        }, test.staging), B_OK);
        EXPECT_EQ(seen, test.temporariesWhileWriting);
        EXPECT_EQ(ReadText(Target()), "new");
        EXPECT_EQ(ModeOf(Target()), 0600u);
        EXPECT_EQ(Names(), std::vector<std::string>{"song.tbx"});

        EXPECT_EQ(atomic_replace_file(Target().c_str(), [](BPositionIO& output) {
            output.WriteExactly("torn", 4);
            return B_DEVICE_FULL;
        }, test.staging), B_DEVICE_FULL);
        EXPECT_EQ(ReadText(Target()), "new");
        EXPECT_EQ(Names(), std::vector<std::string>{"song.tbx"});

        ASSERT_EQ(unlink(Target().c_str()), 0);
        ASSERT_EQ(save_text(Target(), "fresh", test.staging), B_OK);
        EXPECT_EQ(ModeOf(Target()), 0644u);
        ASSERT_EQ(unlink(Target().c_str()), 0);
    }
}

// Without the privilege to link a descriptor directly, the unnamed file is
// named through /proc; it must not fall back to a named temporary.
TEST_F(AtomicFileRecoveryTest, AnOrdinaryUsersSaveStaysUnnamedUntilItIsComplete)
{
    if (!UnnamedFilesOffered())
        GTEST_SKIP() << "the test folder's file system has no unnamed files";
    ASSERT_EQ(chmod(Root().c_str(), 0777), 0);
    status_t status = B_ERROR;
    size_t seen = 99;
    ASSERT_TRUE(run_as_ordinary_user([&] {
        status = atomic_replace_file(Target().c_str(), [&](BPositionIO& output) {
            seen = Temporaries().size();
            return output.WriteExactly("mine", 4);
        });
    })) << "cannot act as the user nobody";
    EXPECT_EQ(status, B_OK);
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(ReadText(Target()), "mine");
    EXPECT_EQ(Names(), std::vector<std::string>{"song.tbx"});
}
