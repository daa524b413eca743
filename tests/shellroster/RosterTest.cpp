// The roster on real Linux parts: applications found by signature through
// per-user sockets, messages delivered to them, single launch between real
// processes, stale and foreign sockets, programs found through desktop
// entries, and the desktop's recent documents.

#include <gtest/gtest.h>

#include <glib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "AppDefs.h"
#include "Application.h"
#include "AppSocket.h"
#include "BoundedWait.h"
#include "ChildProcess.h"
#include "Message.h"
#include "MessageLog.h"
#include "OS.h"
#include "Roster.h"
#include "SignatureMessenger.h"
#include "TempDirectory.h"

namespace {

// Drives be_roster, SignatureMessenger and the tbx socket functions against live sockets, both
// inside this process and against helper processes started from ROSTER_HELPER. The fixture sets
// the environment variables that decide the socket folder, the signature and the log file, so a
// test and its helpers meet at the same socket. Tests with an application object in this process
// read what arrived from a RecordingApp, while tests with helpers compare the text of the helper's
// log. Other processes act in their own time, so their effects are polled with wait_until instead
// of being expected at once.
constexpr char kSignature[] = "application/x-vnd.tbxtest-roster";
// Twenty seconds, as bigtime_t counts microseconds; well above the 1 and 5 second limits passed to
// SendMessage.
constexpr bigtime_t kBound = 20000000;

// Adds the default bound. The leading :: picks the shared function; without it the call would find
// this one again and recurse without end.
bool wait_until(const std::function<bool()>& condition, bigtime_t timeout = kBound)
{
    return ::wait_until(condition, timeout);
}

// A file that does not exist yet reads as an empty string, so a test may poll a log before the
// helper has created it.
std::string read_file(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The unnamed stream is closed at the end of the statement, so the content is written out when the
// function returns. An existing file is replaced.
void write_file(const std::string& path, const std::string& content)
{
    std::ofstream(path) << content;
}

class RecordingApp : public BApplication {
public:
    explicit RecordingApp(const char* signature) : BApplication(signature) {}
    void MessageReceived(BMessage* message) override
    {
        // B_READY_TO_RUN belongs to the start of the loop and was sent by no test, so it would
        // only disturb the log.
        if (message->what != B_READY_TO_RUN)
            log.Add(*message);
        BApplication::MessageReceived(message);
    }
    MessageLog log;
};

// Runs an application's loop in a thread of the test and ends it.
class LoopThread {
public:
    // The thread captures the pointer itself and not this object, and starts Run() at once.
    explicit LoopThread(BApplication* app) : fApp(app), fThread([app] { app->Run(); }) {}
    // The quit message must go out before the join, since the thread ends only when Run() returns.
    // Declare a LoopThread after its application: it is then destroyed first, and the application
    // outlives its loop.
    ~LoopThread()
    {
        fApp->PostMessage(B_QUIT_REQUESTED);
        fThread.join();
    }

private:
    BApplication* fApp;
    std::thread fThread;
};

// Every test has its own runtime folder, data folders and helper log.
class RosterTest : public ::testing::Test {
protected:
    // The folder for XDG_DATA_DIRS is never created, so desktop entries installed on the machine
    // cannot answer a lookup. The variables are set before the test body runs, in time for each
    // helper it starts to inherit them.
    RosterTest()
        : fRuntime(PrivateFolder("runtime")),
          fRuntimeEnv("XDG_RUNTIME_DIR", fRuntime),
          fDataEnv("XDG_DATA_HOME", fTemp / "data"),
          fDataDirsEnv("XDG_DATA_DIRS", fTemp / "nodata"),
          fSignatureEnv("HELPER_SIGNATURE", kSignature),
          fLogEnv("HELPER_LOG", fTemp / "helper.log")
    {
    }

    // Mode 0700 matters for the runtime folder: app_runtime_directory passes over one that others
    // may enter.
    std::string PrivateFolder(const std::string& name)
    {
        const std::string path = fTemp / name;
        mkdir(path.c_str(), 0700);
        return path;
    }

    // Asks the tested function for the path instead of rebuilding the naming rule here. EXPECT is
    // used because ASSERT cannot return from a function that answers a value.
    std::string SocketPath()
    {
        std::string path;
        EXPECT_EQ(tbx::app_socket_path(kSignature, &path), B_OK);
        return path;
    }

    // Reads the file afresh on each call. The helper flushes after each line, so complete lines
    // show up while it is still running.
    std::string HelperLog() { return read_file(fTemp / "helper.log"); }

    // Must stay the first member. The initializers below build their paths from it, and as members
    // are destroyed in reverse order the variables are put back before the folder goes.
    TempDirectory fTemp;
    std::string fRuntime;
    ScopedEnvironment fRuntimeEnv;
    ScopedEnvironment fDataEnv;
    ScopedEnvironment fDataDirsEnv;
    ScopedEnvironment fSignatureEnv;
    ScopedEnvironment fLogEnv;
};

TEST_F(RosterTest, ApplicationAnswersForItsSignatureWhileItExists)
{
    EXPECT_FALSE(be_roster->IsRunning(kSignature));
    // With no socket file there is nobody to connect to, which is reported as B_BAD_PORT_ID.
    EXPECT_EQ(SignatureMessenger(kSignature).SendMessage('nobo', 1000000), B_BAD_PORT_ID);
    {
        RecordingApp app(kSignature);
        ASSERT_TRUE(app.IsListed());
        // Signatures are compared without regard to case.
        EXPECT_TRUE(be_roster->IsRunning("Application/X-Vnd.TbxTest-Roster"));
        EXPECT_TRUE(SignatureMessenger(kSignature).IsValid());

        BMessage message('Sett');
        message.AddInt32("gain", 42);
        message.AddString("name", "Klangwerk");
        // Sent before any loop runs: B_OK means that the application has taken the message, not
        // that it has handled it. The message waits until the LoopThread below starts.
        ASSERT_EQ(SignatureMessenger(kSignature).SendMessage(&message, 5000000), B_OK);
        LoopThread loop(&app);
        ASSERT_TRUE(wait_until([&] { return app.log.Count('Sett') == 1; }));
        const BMessage received = app.log.Last('Sett');
        EXPECT_EQ(received.GetInt32("gain", 0), 42);
        EXPECT_STREQ(received.GetString("name", ""), "Klangwerk");
    }
    // The end of the block has ended the loop and then destroyed the application, which must take
    // its socket file with it.
    EXPECT_FALSE(be_roster->IsRunning(kSignature));
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}

TEST_F(RosterTest, SecondApplicationInOneProcessDoesNotTakeTheName)
{
    RecordingApp app(kSignature);
    ASSERT_TRUE(app.IsListed());
    // A second application object in one process is refused before it
    // touches the roster.
    BApplication second(kSignature);
    EXPECT_EQ(second.InitCheck(), B_NOT_ALLOWED);
    EXPECT_FALSE(second.IsListed());
    // The refused object must leave the first one's listing as it was.
    EXPECT_TRUE(be_roster->IsRunning(kSignature));
}

TEST_F(RosterTest, UnlistedApplicationStaysUnknown)
{
    // B_UNLISTED_LAUNCH wins over B_SINGLE_LAUNCH: the application is usable, but the roster
    // cannot find it.
    BApplication app(kSignature, B_SINGLE_LAUNCH | B_UNLISTED_LAUNCH);
    EXPECT_EQ(app.InitCheck(), B_OK);
    EXPECT_FALSE(app.IsListed());
    EXPECT_FALSE(be_roster->IsRunning(kSignature));
}

TEST_F(RosterTest, SecondStartHandsOverItsDocumentsOrRelaunchesSilently)
{
    const std::string songA = fTemp / "a song.tbx";
    const std::string songB = fTemp / "b.tbx";
    write_file(songA, "a");
    write_file(songB, "b");
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    // Each expected text is one line in the first helper's log. In the third case the option and
    // the path of the missing file drop out, which leaves songA and songB; in the fourth the %20
    // of the URI turns back into the space of "a song.tbx".
    const std::vector<Case> cases = {
        {{}, "AREL"},
        {{songA}, "RRCV " + songA},
        {{songA, "--verbose", fTemp / "missing.tbx", songB}, "RRCV " + songA + " " + songB},
        {{"file://" + fTemp.Path() + "/a%20song.tbx"}, "RRCV " + songA},
    };
    ChildProcess first({ROSTER_HELPER}, fTemp / "first.out");
    // The first helper must be listed before another starts, or the later one could take the name
    // itself.
    ASSERT_TRUE(wait_until([&] { return be_roster->IsRunning(kSignature); })) << first.Log();
    // The helper appends to a single file, so the expectation grows with each case: after two
    // cases it is "AREL", then "RRCV" with songA. Comparing the whole text also catches a message
    // delivered twice.
    std::string expectedLog;
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<std::string> argv = {ROSTER_HELPER};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const std::string out = fTemp / ("second" + std::to_string(number++) + ".out");
        ChildProcess second(argv, out);
        // Output to a file is buffered and written at exit, so the process must have ended before
        // its file is read.
        ASSERT_TRUE(wait_until([&] { return !second.IsRunning(); }));
        EXPECT_EQ(read_file(out), "handed over\n");
        expectedLog += c.expected + "\n";
        ASSERT_TRUE(wait_until([&] { return HelperLog() == expectedLog; })) << HelperLog();
        EXPECT_TRUE(first.IsRunning());
    }
    ASSERT_EQ(SignatureMessenger(kSignature).SendMessage(B_QUIT_REQUESTED, 5000000), B_OK);
    EXPECT_TRUE(wait_until([&] { return !first.IsRunning(); }));
    EXPECT_FALSE(be_roster->IsRunning(kSignature));
}

TEST_F(RosterTest, FirstStartReceivesItsOwnDocuments)
{
    const std::string song = fTemp / "song.tbx";
    write_file(song, "x");
    ChildProcess first({ROSTER_HELPER, song}, fTemp / "first.out");
    // "_ARG" is the last line expected, so once it is there the line before it is complete too.
    ASSERT_TRUE(wait_until([&] { return HelperLog().find("_ARG") != std::string::npos; }));
    // The documents come first, then the whole command line.
    EXPECT_EQ(HelperLog(), "RRCV " + song + "\n_ARG\n");
    SignatureMessenger(kSignature).SendMessage(B_QUIT_REQUESTED, 5000000);
    EXPECT_TRUE(wait_until([&] { return !first.IsRunning(); }));
}

TEST_F(RosterTest, StaleSocketOfACrashedRunDoesNotBlock)
{
    const std::string path = SocketPath();
    {
        // A socket file nobody listens on, as a killed program leaves it.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM, 0));
        ASSERT_EQ(bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(listen(fd.Get(), 1), 0);
    }
    // Closing a Unix socket does not remove its file, so the name is still there with no listener
    // behind it.
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(be_roster->IsRunning(kSignature));
    // The refused connection counts as an application that is not running, the same answer as for
    // a missing file.
    EXPECT_EQ(SignatureMessenger(kSignature).SendMessage('stal', 1000000), B_BAD_PORT_ID);

    ChildProcess helper({ROSTER_HELPER}, fTemp / "helper.out");
    ASSERT_TRUE(wait_until([&] { return be_roster->IsRunning(kSignature); })) << helper.Log();
    EXPECT_EQ(SignatureMessenger(kSignature).SendMessage('live', 5000000), B_OK);
    // The exact match also shows that the failed 'stal' was not kept and delivered later.
    EXPECT_TRUE(wait_until([&] { return HelperLog() == "live\n"; }));
}

TEST_F(RosterTest, KilledApplicationIsReplacedByTheNextStart)
{
    {
        ChildProcess crashed({ROSTER_HELPER}, fTemp / "crashed.out");
        ASSERT_TRUE(wait_until([&] { return be_roster->IsRunning(kSignature); }));
        // SIGKILL leaves the helper no chance to run destructors, so its socket file stays behind.
        kill(crashed.Pid(), SIGKILL);
        ASSERT_TRUE(wait_until([&] { return !crashed.IsRunning(); }));
    }
    EXPECT_FALSE(be_roster->IsRunning(kSignature));
    ChildProcess next({ROSTER_HELPER}, fTemp / "next.out");
    ASSERT_TRUE(wait_until([&] { return be_roster->IsRunning(kSignature); })) << next.Log();
    // B_SILENT_RELAUNCH is the message that the helper logs as "AREL".
    SignatureMessenger(kSignature).SendMessage(B_SILENT_RELAUNCH, 5000000);
    EXPECT_TRUE(wait_until([&] { return HelperLog() == "AREL\n"; }));
}

// A process of another user listening in the place of our application.
class ForeignListener {
public:
    // Forks a child that gives up root, listens at folder/foreign and then reports with one byte
    // through the ready pipe. The fHold pipe keeps it alive until the destructor closes the
    // writing end. If a step fails, IsReady() stays false.
    explicit ForeignListener(const std::string& folder)
    {
        mkdir(folder.c_str(), 0777);
        // The umask may have taken bits from mkdir's mode; the other user needs write permission
        // here to bind.
        chmod(folder.c_str(), 0777);
        fPath = folder + "/foreign";
        int ready[2];
        if (pipe(ready) != 0 || pipe(fHold) != 0)
            return;
        fPid = fork();
        if (fPid == 0) {
            close(ready[0]);
            // The child must drop its own copy of the writing end, or its read below would never
            // see the end of the pipe.
            close(fHold[1]);
            // The group goes first, because after setuid the process no longer has the right to
            // change it.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(1);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, fPath.c_str());
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0)
                _exit(1);
            const char byte = 1;
            // Written only after listen(), so the parent goes on when connections are already
            // possible.
            if (write(ready[1], &byte, 1) != 1)
                _exit(1);
            char ignored;
            // Blocks until the parent closes fHold, when read returns 0. Only a read interrupted
            // by a signal is repeated.
            while (read(fHold[0], &ignored, 1) < 0 && errno == EINTR) {
            }
            // _exit keeps the forked copy from running the exit handlers and static destructors of
            // the test program.
            _exit(0);
        }
        // With the parent's writing end closed, a child that dies early makes the read below
        // return 0 instead of blocking.
        close(ready[1]);
        close(fHold[0]);
        char byte = 0;
        fReady = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~ForeignListener()
    {
        // Closing the pipe is what ends the child, so it must come before waitpid.
        close(fHold[1]);
        if (fPid > 0)
            waitpid(fPid, nullptr, 0);
    }
    bool IsReady() const { return fReady; }
    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
    pid_t fPid = -1;
    int fHold[2] = {-1, -1};
    bool fReady = false;
};

TEST_F(RosterTest, ForeignUsersSocketIsRefusedAndReplaced)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Execute permission lets the other user pass through the temporary folder to "shared" without
    // listing it.
    chmod(fTemp.Path().c_str(), 0711);
    ForeignListener foreign(fTemp / "shared");
    ASSERT_TRUE(foreign.IsReady());
    // Only root could put it there; the check must not depend on the folder.
    ASSERT_EQ(rename(foreign.Path().c_str(), SocketPath().c_str()), 0);

    FileDescriptor connection;
    EXPECT_EQ(tbx::app_connect(SocketPath(), &connection), B_NOT_ALLOWED);
    EXPECT_FALSE(be_roster->IsRunning(kSignature));
    EXPECT_EQ(SignatureMessenger(kSignature).SendMessage('secr', 1000000), B_NOT_ALLOWED);

    // Starting the real application takes the path over although a live listener holds it.
    RecordingApp app(kSignature);
    EXPECT_TRUE(app.IsListed());
    EXPECT_TRUE(be_roster->IsRunning(kSignature));
}

TEST_F(RosterTest, ListenerRefusesAnotherUsersMessages)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    RecordingApp app(kSignature);
    ASSERT_TRUE(app.IsListed());
    // Give the other user a way in past the private folder.
    chmod(fTemp.Path().c_str(), 0711);
    const std::string shared = fTemp / "shared";
    mkdir(shared.c_str(), 0777);
    chmod(shared.c_str(), 0777);
    const std::string link = shared + "/app";
    // A second name for the same socket: the other user reaches our listener without entering the
    // private runtime folder.
    ASSERT_EQ(::link(SocketPath().c_str(), link.c_str()), 0);
    // On Linux, connecting to a Unix socket needs write permission on its file.
    chmod(link.c_str(), 0666);

    BMessage message(B_QUIT_REQUESTED);
    // A frame is the flattened size as a uint32 followed by the flattened message, so a message of
    // 100 bytes makes a frame of 104. It is valid in itself, so only the sender's identity can be
    // the reason for refusing it.
    std::vector<char> frame(sizeof(uint32) + message.FlattenedSize());
    const uint32 size = static_cast<uint32>(message.FlattenedSize());
    std::memcpy(frame.data(), &size, sizeof(size));
    EXPECT_EQ(message.Flatten(frame.data() + sizeof(size), size), B_OK);

    const pid_t pid = fork();
    if (pid == 0) {
        // The exit code names the step that went wrong: 10 for the change of user, 11 for the
        // connection, 12 for an answer received.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, link.c_str());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            _exit(11);
        if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) < 0) {
            // Refused before the frame went out: as good.
            _exit(0);
        }
        // Only a complete answer counts as acceptance; a closed connection or an error gives exit
        // code 0.
        int32 answer;
        // The listener closes the connection without an answer.
        _exit(recv(fd, &answer, sizeof(answer), MSG_WAITALL) == sizeof(answer) ? 12 : 0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Our own message, sent after, is the first to arrive.
    ASSERT_EQ(SignatureMessenger(kSignature).SendMessage('mine', 5000000), B_OK);
    LoopThread loop(&app);
    ASSERT_TRUE(wait_until([&] { return app.log.Count('mine') == 1; }));
    // Checked while the LoopThread still lives, because its destructor posts a B_QUIT_REQUESTED of
    // its own.
    EXPECT_EQ(app.log.Count(B_QUIT_REQUESTED), 0);
}

TEST_F(RosterTest, RuntimeFolderMustBeOursAndPrivate)
{
    const std::string tmp = PrivateFolder("tmp");
    // The fallback folder is made below TMPDIR, so this keeps it inside the test's own folder.
    ScopedEnvironment tmpEnv("TMPDIR", tmp);
    const std::string open = fTemp / "open";
    mkdir(open.c_str(), 0755);
    chmod(open.c_str(), 0755);
    const std::string fallback = tmp + "/kit-runtime-" + std::to_string(geteuid());
    std::string path;
    {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", open);
        ASSERT_EQ(tbx::app_runtime_directory(&path), B_OK);
        // Mode 0755 lets others enter, so the folder is passed over for a fallback that carries
        // the effective user id in its name.
        EXPECT_EQ(path, fallback);
        struct stat info;
        ASSERT_EQ(stat(fallback.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // A fallback folder others may enter is not used.
        chmod(fallback.c_str(), 0777);
        EXPECT_EQ(tbx::app_runtime_directory(&path), B_NOT_ALLOWED);
        RecordingApp app(kSignature);
        // Without a usable runtime folder the application still works; it is merely not listed.
        EXPECT_EQ(app.InitCheck(), B_OK);
        EXPECT_FALSE(app.IsListed());
    }
    // The inner variable has gone out of scope, so the fixture's private folder counts again.
    ASSERT_EQ(tbx::app_runtime_directory(&path), B_OK);
    EXPECT_EQ(path, fRuntime);
}

TEST_F(RosterTest, LongSignaturesGetAShortSocketName)
{
    // 218 characters in all, while sun_path holds 108 bytes on Linux. The path must be shorter
    // than that to leave room for its final zero.
    const std::string signature = "application/x-vnd." + std::string(200, 'q');
    std::string path;
    ASSERT_EQ(tbx::app_socket_path(signature.c_str(), &path), B_OK);
    EXPECT_LT(path.size(), sizeof(sockaddr_un::sun_path));
    RecordingApp app(signature.c_str());
    EXPECT_TRUE(app.IsListed());
    EXPECT_TRUE(be_roster->IsRunning(signature.c_str()));
}

TEST_F(RosterTest, LaunchStartsTheProgramOfTheDesktopEntry)
{
    EXPECT_EQ(be_roster->Launch(kSignature), B_ENTRY_NOT_FOUND);
    const std::string folder = fTemp / "data/applications";
    std::filesystem::create_directories(folder);
    // An entry with another signature, which the search must pass over.
    write_file(folder + "/other.desktop",
        "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/false\n"
        "X-Application-Signature=application/x-vnd.tbxtest-other\n");
    write_file(folder + "/helper.desktop",
        "[Desktop Entry]\nType=Application\nName=Helper\nExec=\"" ROSTER_HELPER "\" --rate=50%% %F\n"
        "X-Application-Signature=Application/X-Vnd.TbxTest-Roster\n");
    std::vector<std::string> command;
    ASSERT_EQ(be_roster->FindApp(kSignature, &command), B_OK);
    // The quotes around the program are removed, "50%%" becomes "50%", and %F vanishes because no
    // files were given. The entry's signature differs from kSignature in case only.
    EXPECT_EQ(command, (std::vector<std::string>{ROSTER_HELPER, "--rate=50%"}));

    ASSERT_EQ(be_roster->Launch(kSignature), B_OK);
    ASSERT_TRUE(wait_until([&] { return be_roster->IsRunning(kSignature); }));
    EXPECT_EQ(SignatureMessenger(kSignature).SendMessage(B_QUIT_REQUESTED, 5000000), B_OK);
    EXPECT_TRUE(wait_until([&] { return !be_roster->IsRunning(kSignature); }));
}

TEST_F(RosterTest, EntryWhoseProgramIsMissingIsPassedOver)
{
    const std::string folder = fTemp / "data/applications";
    std::filesystem::create_directories(folder);
    write_file(folder + "/gone.desktop",
        "[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/program %U\n"
        "X-Application-Signature=application/x-vnd.tbxtest-roster\n");
    std::vector<std::string> command;
    // The signature matches, but an entry whose program does not exist counts as no entry at all.
    EXPECT_EQ(be_roster->FindApp(kSignature, &command), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(be_roster->Launch(kSignature), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(be_roster->Launch("not a signature"), B_BAD_VALUE);
}

TEST_F(RosterTest, ProgramBesideTheRunningOneIsFoundWithoutAnEntry)
{
    // The test program's own folder holds the helper; its signature's last
    // part names it.
    std::vector<std::string> command;
    ASSERT_EQ(be_roster->FindApp("application/x-vnd.tbxtest-Roster_Helper", &command), B_OK);
    EXPECT_EQ(command, (std::vector<std::string>{ROSTER_HELPER}));
}

TEST_F(RosterTest, RecentDocumentsGoToTheDesktopsList)
{
    const std::string song = fTemp / "my song.tbx";
    write_file(song, "x");
    // 27 is the length of the type without its final zero.
    setxattr(song.c_str(), "user.mime_type", "application/x-tamborix-song", 27, 0);
    entry_ref ref(fTemp.Path().c_str(), "my song.tbx");
    ASSERT_EQ(be_roster->AddToRecentDocuments(&ref, kSignature), B_OK);
    // Added twice on purpose: the list must still hold one item with one application.
    ASSERT_EQ(be_roster->AddToRecentDocuments(&ref, kSignature), B_OK);

    GBookmarkFile* list = g_bookmark_file_new();
    ASSERT_TRUE(g_bookmark_file_load_from_file(list, (fTemp / "data/recently-used.xbel").c_str(), nullptr));
    // The list is keyed by URI, where the space in the name is written as %20.
    gchar* uri = g_filename_to_uri(song.c_str(), nullptr, nullptr);
    EXPECT_TRUE(g_bookmark_file_has_item(list, uri));
    EXPECT_EQ(g_bookmark_file_get_size(list), 1);
    gchar* type = g_bookmark_file_get_mime_type(list, uri, nullptr);
    EXPECT_STREQ(type, "application/x-tamborix-song");
    gsize count = 0;
    gchar** apps = g_bookmark_file_get_applications(list, uri, &count, nullptr);
    EXPECT_EQ(count, 1u);
    // GLib hands over the array, the strings and the list as the caller's own, so each is freed
    // here.
    g_strfreev(apps);
    g_free(type);
    g_free(uri);
    g_bookmark_file_free(list);

    entry_ref unset;
    EXPECT_EQ(be_roster->AddToRecentDocuments(&unset, kSignature), B_BAD_VALUE);
}

}   // namespace
