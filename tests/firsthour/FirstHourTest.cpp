// A user's first hour with the real program, as one scenario: the real
// Tamborix executable (which starts the real Klangwerk) on a private X
// server with the SDL backend and a private JACK server, in a fresh home,
// driven only through the X server's pointer and keys, its screen read back
// through screenshots and its sound through a recording JACK client.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AudioRecorder.h"
#include "ChildProcess.h"
#include "OnsetDetector.h"
#include "OS.h"
#include "PrivateJack.h"
#include "PrivateXvfb.h"
#include "ProgramGeometry.h"
#include "TempDirectory.h"
#include "TestDesktop.h"
#include "XSession.h"

namespace {

constexpr int kWindowTimeoutMs = 20000;
constexpr bigtime_t kStateTimeout = 10000000;
// Steps of the beat, in cells of four steps: one bar of sixteenth cells.
const std::vector<int> kBassDrumCells = {0, 8};
const std::vector<int> kSnareCells = {4, 12};
const std::vector<int> kHiHatCells = {0, 2, 4, 6, 8, 10, 12, 14};
constexpr int kNoteOffCell = 15;   // on the hi-hat row
constexpr int kErasedCell = 14;    // a hi-hat taken out again
// Hits within this much of the grid count as on time.
constexpr double kToleranceMs = 4.0;
constexpr double kStalledToleranceMs = 40.0;
constexpr int64_t kStallSpan = 60000;
constexpr int64_t kStallSlack = 3000;
// How much brighter the sound must get where a masked hit lies.
constexpr double kBrightnessJump = 1.5;

bool Installed(const char* path)
{
    return access(path, X_OK) == 0;
}

// Every process whose environment names this home: the program and the
// synthesizer it launched, whatever process group they ended up in.
std::vector<pid_t> ProcessesOfHome(const std::string& home)
{
    std::vector<pid_t> found;
    const std::string needle = "HOME=" + home;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\0', start);
            if (end == std::string::npos)
                end = text.size();
            if (text.compare(start, end - start, needle) == 0) {
                found.push_back(static_cast<pid_t>(std::stoi(name)));
                break;
            }
            start = end + 1;
        }
    }
    return found;
}

void KillProcessesOfHome(const std::string& home)
{
    for (pid_t pid : ProcessesOfHome(home))
        if (pid != getpid())
            kill(pid, SIGKILL);
    TestDesktop::WaitUntil([&] { return ProcessesOfHome(home).empty(); }, 5000000);
}

// The hits found in the recording after a moment: the sample of each, and
// the samples themselves for a closer look where the detector heard none.
struct Hits {
    std::vector<size_t> samples;
    int64_t firstTime = 0;
};

Hits FindHits(const AudioRecorder& recorder, int64_t after)
{
    OnsetDetector detector(recorder.SampleRate());
    Hits hits;
    for (const Onset& onset : detector.Find(recorder.Samples(), recorder.RecordedSamples())) {
        const int64_t time = recorder.TimeOf(onset.sample);
        if (time < after)
            continue;
        if (hits.samples.empty())
            hits.firstTime = time;
        hits.samples.push_back(onset.sample);
    }
    return hits;
}

// A hit that the detector cannot tell from the tail of a louder one before
// it (a hi-hat right after a snare) still shows as a jump of the sound's
// brightness. The third difference of the samples weighs a tone by the
// sixth power of its frequency, so the hi-hat's highs stand well above the
// snare's ring: 75 ms after a snare the hi-hat makes a jump of about 3.7
// there, against 1.8 in the plain sample-to-sample changes.
double BrightnessJumpAt(const AudioRecorder& recorder, size_t sample)
{
    const std::vector<float>& s = recorder.Samples();
    const size_t ms = static_cast<size_t>(recorder.SampleRate() / 1000);
    auto energy = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = std::max<size_t>(from, 3); i < to && i < recorder.RecordedSamples(); i++) {
            const double d = s[i] - 3.0 * s[i - 1] + 3.0 * s[i - 2] - s[i - 3];
            sum += d * d;
        }
        return sum / static_cast<double>(std::max<size_t>(to - from, 1));
    };
    if (sample < 12 * ms)
        return 0;
    const double before = energy(sample - 12 * ms, sample - 2 * ms);
    const double after = energy(sample, sample + 10 * ms);
    return after < 1e-7 ? 0 : after / std::max(before, 1e-12);
}

// The hits a pass of the beat makes, in milliseconds after its first, at a
// cell length: every cell that holds a note-on in some row.
std::vector<double> ExpectedPass(double cellMs)
{
    std::vector<bool> sounding(16, false);
    for (int cell : kBassDrumCells)
        sounding[cell] = true;
    for (int cell : kSnareCells)
        sounding[cell] = true;
    for (int cell : kHiHatCells)
        if (cell != kErasedCell)
            sounding[cell] = true;
    std::vector<double> expected;
    for (int cell = 0; cell < 16; cell++)
        if (sounding[cell])
            expected.push_back(cell * cellMs);
    return expected;
}

std::string Describe(const std::vector<double>& values)
{
    std::string text;
    for (double value : values)
        text += std::to_string(static_cast<int>(std::lround(value))) + " ";
    return text;
}

// Every expected hit at its time (from the first hit on, within the
// tolerance), and no hit anywhere else. Times are the recorder's real-time
// moments of the samples; a hit that follows a stall of the JACK server
// (which a busy machine causes) sounded late for a reason outside the
// program, and only has to be there.
void ExpectHitsAt(const AudioRecorder& recorder, const Hits& hits,
    const std::vector<double>& expected)
{
    ASSERT_FALSE(hits.samples.empty()) << "nothing was heard";
    const int64_t first = recorder.TimeOf(hits.samples.front());
    std::vector<double> heard;
    for (size_t sample : hits.samples)
        heard.push_back((recorder.TimeOf(sample) - first) / 1000.0);
    std::vector<bool> found(expected.size(), false);
    for (size_t h = 0; h < heard.size(); h++) {
        const bool stalled = recorder.StalledBefore(hits.samples[h], kStallSpan, kStallSlack)
            || recorder.StalledBefore(hits.samples.front(), kStallSpan, kStallSlack);
        const double tolerance = stalled ? kStalledToleranceMs : kToleranceMs;
        bool placed = false;
        for (size_t i = 0; i < expected.size(); i++)
            if (std::fabs(heard[h] - expected[i]) <= tolerance)
                found[i] = placed = true;
        EXPECT_TRUE(placed) << "a hit off the grid at " << heard[h] << " ms; heard at "
                            << Describe(heard) << "ms, expected " << Describe(expected);
    }
    for (size_t i = 0; i < expected.size(); i++) {
        if (found[i])
            continue;
        // Looked up by its moment (a busy machine makes the server fall
        // behind, and samples counted from the first hit then point further
        // and further past the hit), anywhere within the tolerance a heard
        // hit has.
        const int64_t due = first + static_cast<int64_t>(std::lround(expected[i] * 1000));
        double jump = 0;
        for (int64_t shift = -int64_t(kToleranceMs) * 1000; shift <= int64_t(kToleranceMs) * 1000;
             shift += 500)
            jump = std::max(jump, BrightnessJumpAt(recorder, recorder.SampleAt(due + shift)));
        EXPECT_GT(jump, kBrightnessJump)
            << "no hit at " << expected[i] << " ms; heard at " << Describe(heard) << "ms";
    }
}

class FirstHourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateXvfb::IsInstalled() || !PrivateJack::IsInstalled()
            || !XSession::ToolsInstalled() || !Installed(ProgramPath().c_str()))
            GTEST_SKIP() << "Xvfb, jackd, xdotool, xwd or the program is missing";
        ASSERT_TRUE(fHome.IsValid());
        fXvfb = std::make_unique<PrivateXvfb>();
        ASSERT_TRUE(fXvfb->IsReady()) << fXvfb->Log();
        fJack = std::make_unique<PrivateJack>();
        ASSERT_TRUE(fJack->IsReady()) << fJack->Log();
        fX = std::make_unique<XSession>(fXvfb->Display());
        const std::string runtime = fHome / "run";
        mkdir(runtime.c_str(), 0700);
        fEnvironment.push_back(std::make_unique<ScopedEnvironment>("HOME", fHome.Path()));
        fEnvironment.push_back(std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", runtime));
        fEnvironment.push_back(
            std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", fHome / ".config"));
        fEnvironment.push_back(
            std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", fHome / ".local/share"));
        fEnvironment.push_back(std::make_unique<ScopedEnvironment>("DISPLAY", fXvfb->Display()));
        fEnvironment.push_back(std::make_unique<ScopedEnvironment>("SDL_VIDEODRIVER", "x11"));
        fEnvironment.push_back(std::make_unique<ScopedEnvironment>("TBX_BACKEND", "sdl"));
        std::filesystem::create_directories(ScreenshotFolder());
    }

    void TearDown() override
    {
        if (HasFailure() && fProgram != nullptr)
            std::cerr << "--- Tamborix's output:\n" << fProgram->Log() << "\n";
        fProgram.reset();
        if (fHome.IsValid())
            KillProcessesOfHome(fHome.Path());
    }

    static std::string ProgramPath() { return std::string(TBX_BINARY_DIR) + "/Tamborix"; }
    static std::string ScreenshotFolder() { return std::string(TBX_BINARY_DIR) + "/firsthour"; }

    void StartProgram(const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> argv = {ProgramPath()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        fProgram = std::make_unique<ChildProcess>(argv,
            fHome / ("tamborix-" + std::to_string(++fStarts) + ".log"), ChildProcess::Input::kNone,
            ChildProcess::Lifetime::kEndsWithCaller);
        ASSERT_TRUE(fProgram->Started());
        ASSERT_TRUE(WaitForWindows()) << fProgram->Log();
    }

    bool WaitForWindows()
    {
        BRect frame;
        return fX->WaitForWindow("^Drumset$", &frame, kWindowTimeoutMs)
            && fX->WaitForWindow("^Pattern$", &frame, kWindowTimeoutMs)
            && fX->WaitForWindow("^Song", &frame, kWindowTimeoutMs)
            && ReadGeometry();
    }

    bool ReadGeometry()
    {
        return fX->WindowFrame("^Drumset$", &fGeometry.drumset)
            && fX->WindowFrame("^Pattern$", &fGeometry.pattern)
            && fX->WindowFrame("^Song", &fGeometry.song);
    }

    // Waits until the Pattern window holds that many rows.
    bool WaitForRows(int rows)
    {
        return TestDesktop::WaitUntil(
            [&] { return ReadGeometry() && fGeometry.PatternRows() == rows; }, kStateTimeout);
    }

    // Every step's screen, for people to look at (the checks read what they
    // need themselves). With TBX_WRITE_DOCUMENTATION=1 the ones the README
    // and the help pages show are written into documentation/ as well.
    void Screenshot(const std::string& name)
    {
        const std::string path = ScreenshotFolder() + "/" + name + ".png";
        EXPECT_TRUE(fX->SaveScreenshot(path));
        static const char* const kDocumented[] = {"4-playing", "5-song-playing", "6-reopened",
            "7-handed-over"};
        const char* write = std::getenv("TBX_WRITE_DOCUMENTATION");
        if (write == nullptr || std::string(write) != "1")
            return;
        for (const char* documented : kDocumented)
            if (name == documented)
                std::filesystem::copy_file(path,
                    std::string(TBX_SOURCE_DIR) + "/documentation/first-hour-" + name + ".png",
                    std::filesystem::copy_options::overwrite_existing);
    }

    // The program's alerts are the small untitled windows.
    bool FindAlert(BRect* frame)
    {
        for (const BRect& candidate : fX->WindowFrames("^$"))
            if (candidate.Width() > 200 && candidate.Width() < 600 && candidate.Height() > 50
                && candidate.Height() < 300) {
                *frame = candidate;
                return true;
            }
        return false;
    }

    bool Click(BPoint where, int button = 1) { return fX->Click(where, button); }

    // A click on an empty place of a window's toolbar, which makes the
    // window active and does nothing else.
    bool Activate(const BRect& window) { return Click(fGeometry.QuietSpot(window)); }

    bool StartRecording()
    {
        fRecorder = std::make_unique<AudioRecorder>(*fJack, "firsthour-ear", 60);
        return fRecorder->IsReady()
            && fJack->WaitForPorts({"Klangwerk:left"}, kWindowTimeoutMs)
            && fRecorder->Listen("Klangwerk:left");
    }

    bool RecordUntil(int64_t time)
    {
        return TestDesktop::WaitUntil(
            [&] {
                return fRecorder->RecordedSamples() > 0
                    && fRecorder->TimeOf(fRecorder->RecordedSamples() - 1) >= time;
            },
            30000000);
    }

    TempDirectory fHome;
    std::unique_ptr<PrivateXvfb> fXvfb;
    std::unique_ptr<PrivateJack> fJack;
    std::unique_ptr<XSession> fX;
    std::vector<std::unique_ptr<ScopedEnvironment>> fEnvironment;
    std::unique_ptr<ChildProcess> fProgram;
    std::unique_ptr<AudioRecorder> fRecorder;
    ProgramGeometry fGeometry;
    int fStarts = 0;
};

TEST_F(FirstHourTest, AFirstBeatFromStartToSavedSong)
{
    // 1. The three windows at their default frames; the palette in whole
    // rows of sixty instruments.
    StartProgram();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(fGeometry.drumset.LeftTop(), BPoint(7, 26));
    EXPECT_EQ(fGeometry.drumset.Width(), ProgramGeometry::kDrumsetColumns * 97 + 11)
        << "sixty instruments in " << ProgramGeometry::kDrumsetColumns << " columns";
    EXPECT_EQ(fGeometry.pattern.LeftTop(), BPoint(7, fGeometry.drumset.bottom + 32));
    EXPECT_EQ(fGeometry.PatternRows(), 0);
    EXPECT_EQ(fGeometry.song.LeftTop(), BPoint(7 + 643 + 15, fGeometry.pattern.top));
    Screenshot("1-start");

    // 2. Three instruments dragged from the palette onto the drop field.
    const int keys[] = {36, 38, 42};   // Bass Drum 1, Acoustic Snare, Closed Hi Hat
    for (int row = 0; row < 3; row++) {
        const float heightBefore = fGeometry.pattern.Height();
        ASSERT_TRUE(fX->Drag(fGeometry.InstrumentButton(keys[row]), fGeometry.DropField()));
        ASSERT_TRUE(WaitForRows(row + 1)) << "no row for key " << keys[row];
        EXPECT_EQ(fGeometry.pattern.Height(), heightBefore + 19);
    }
    Screenshot("2-rows");

    // The snare a little softer (its knob dragged down by 40), so that the
    // hi-hat after it stands out in the recording.
    ASSERT_TRUE(fX->KnobDrag(fGeometry.VelocityKnob(1), 40, /*shift=*/false));

    // 3. The beat, with the primary button; one note-off with the button
    // whose mode is note-off (the middle one), one hit erased with the one
    // whose mode is erase (the right one).
    ASSERT_TRUE(Activate(fGeometry.pattern));
    for (int cell : kBassDrumCells)
        ASSERT_TRUE(Click(fGeometry.Cell(0, cell)));
    for (int cell : kSnareCells)
        ASSERT_TRUE(Click(fGeometry.Cell(1, cell)));
    for (int cell : kHiHatCells)
        ASSERT_TRUE(Click(fGeometry.Cell(2, cell)));
    ASSERT_TRUE(Click(fGeometry.Cell(2, kNoteOffCell), 2));
    ASSERT_TRUE(Click(fGeometry.Cell(2, kErasedCell), 3));
    Screenshot("3-beat");

    // 4. Enter plays the pattern; every hit on the grid at speed 200 (a
    // cell of four steps lasts 75 ms); Enter again stops, and nothing
    // sounds after the tails.
    ASSERT_TRUE(StartRecording());
    const int64_t before = system_time();
    ASSERT_TRUE(fX->Key("Return"));
    ASSERT_TRUE(RecordUntil(before + 1600000));
    Screenshot("4-playing");
    ASSERT_TRUE(fX->Key("Return"));
    const int64_t stopped = system_time();
    ASSERT_TRUE(RecordUntil(stopped + 1500000));
    {
        Hits hits = FindHits(*fRecorder, before);
        ExpectHitsAt(*fRecorder, hits, ExpectedPass(75.0));
        // The second pass would begin 4.8 s after the first hit: long
        // after the stop.
        EXPECT_LT(hits.firstTime, stopped);
    }
    fRecorder.reset();

    // 5. Speed 400 with the knob's drag (Shift: ten a pixel), pattern numbers
    // 1, 1, 2 into the playlist, pattern 1 copied onto 2 (which holds a
    // note, so the program asks), then the song plays three patterns and
    // stops by itself.
    ASSERT_TRUE(Activate(fGeometry.song));
    ASSERT_TRUE(fX->KnobDrag(fGeometry.SpeedKnob(), -20, /*shift=*/true));
    ASSERT_TRUE(Activate(fGeometry.pattern));
    for (int slot = 0; slot < 3; slot++) {
        const int number = slot < 2 ? 1 : 2;
        ASSERT_TRUE(fX->Drag(fGeometry.PatternNumber(number), fGeometry.PlaylistSlot(slot)));
    }
    ASSERT_TRUE(fX->Key("F2"));
    ASSERT_TRUE(Click(fGeometry.Cell(0, 31)));
    ASSERT_TRUE(fX->Key("F1"));
    ASSERT_TRUE(fX->Drag(fGeometry.PatternNumber(1), fGeometry.PatternNumber(2)));
    BRect alert;
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return FindAlert(&alert); }, kStateTimeout))
        << "no question before the copy";
    Screenshot("5-question");
    TestImage screen;
    BPoint overwrite;
    ASSERT_TRUE(fX->Screenshot(&screen));
    ASSERT_TRUE(ProgramGeometry::FirstOfTwoAlertButtons(screen, alert, &overwrite));
    ASSERT_TRUE(Click(overwrite));
    const bool answered = TestDesktop::WaitUntil([&] { return !FindAlert(&alert); }, kStateTimeout);
    Screenshot("5-answered");
    ASSERT_TRUE(answered) << "clicked at " << overwrite.x << ", " << overwrite.y;

    ASSERT_TRUE(StartRecording());
    ASSERT_TRUE(Activate(fGeometry.song));
    const int64_t songStart = system_time();
    ASSERT_TRUE(fX->Key("Return"));
    // Three patterns of 256 steps at 9.375 ms: 7.2 s, then silence.
    ASSERT_TRUE(RecordUntil(songStart + 3000000));
    Screenshot("5-song-playing");
    ASSERT_TRUE(RecordUntil(songStart + 9500000));
    {
        Hits hits = FindHits(*fRecorder, songStart);
        std::vector<double> expected;
        for (int pass = 0; pass < 3; pass++)
            for (double offset : ExpectedPass(37.5))
                expected.push_back(pass * 2400.0 + offset);
        ExpectHitsAt(*fRecorder, hits, expected);
    }
    fRecorder.reset();

    // 6. Saved through the save panel into the home folder, quit, started
    // again: the same song, its path in the title, the windows where they
    // were, the file first among the recent ones.
    ASSERT_TRUE(fX->MoveWindow("^Song", BPoint(560, 420)));
    ASSERT_TRUE(TestDesktop::WaitUntil(
        [&] { return ReadGeometry() && fGeometry.song.LeftTop() == BPoint(560, 420); }, kStateTimeout));
    ASSERT_TRUE(Activate(fGeometry.pattern));
    ASSERT_TRUE(fX->Key("ctrl+s"));
    BRect panel;
    ASSERT_TRUE(fX->WaitForWindow("Save", &panel, kWindowTimeoutMs)) << "no save panel";
    // Keys go where the pointer is on a bare X server.
    ASSERT_TRUE(fX->MoveTo(BPoint((panel.left + panel.right) / 2, (panel.top + panel.bottom) / 2)));
    ASSERT_TRUE(fX->Type("First beat"));
    Screenshot("6-save-panel");
    ASSERT_TRUE(fX->Key("Return"));
    const std::string saved = fHome / "First beat";
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return std::filesystem::exists(saved); }, kStateTimeout));
    ASSERT_TRUE(TestDesktop::WaitUntil(
        [&] { return fX->WindowTitle("^Song") == "Song:  " + saved; }, kStateTimeout))
        << "title: " << fX->WindowTitle("^Song");
    const BRect drumsetFrame = fGeometry.drumset;
    ASSERT_TRUE(Activate(fGeometry.pattern));
    ASSERT_TRUE(fX->Key("ctrl+q"));
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return !fProgram->IsRunning(); }, kStateTimeout))
        << "the program did not quit";

    StartProgram();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(fGeometry.PatternRows(), 3);
    EXPECT_EQ(fX->WindowTitle("^Song"), "Song:  " + saved);
    EXPECT_EQ(fGeometry.song.LeftTop(), BPoint(560, 420));
    EXPECT_EQ(fGeometry.drumset, drumsetFrame);
    ASSERT_TRUE(Activate(fGeometry.pattern));
    ASSERT_TRUE(fX->Key("ctrl+n"));
    ASSERT_TRUE(WaitForRows(0)) << "New left the rows";
    ASSERT_TRUE(fX->Key("ctrl+shift+1"));
    ASSERT_TRUE(WaitForRows(3)) << "the first recent file did not open";
    Screenshot("6-reopened");

    // 7. A second start with another song hands it to the running program
    // and ends.
    const std::string other = fHome / "Other beat";
    ASSERT_TRUE(ProgramGeometry::WriteOneRowSong(other));
    ChildProcess second({ProgramPath(), other}, fHome / "second.log");
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return !second.IsRunning(); }, kStateTimeout))
        << "the second start did not end";
    EXPECT_TRUE(WaitForRows(1)) << "the running program did not open the handed song";
    EXPECT_TRUE(TestDesktop::WaitUntil(
        [&] { return fX->WindowTitle("^Song") == "Song:  " + other; }, kStateTimeout));
    EXPECT_TRUE(fProgram->IsRunning());
    Screenshot("7-handed-over");
}

}   // namespace
