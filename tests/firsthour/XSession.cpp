/*
 * Drives an X display by running xdotool and xwd as child processes. Every action goes through
 * Run(), which sets DISPLAY for the child, waits for it to end and can hand back what it logged.
 * The compound gestures are chains of the simple ones and stop at the first that fails, while the
 * window queries parse the logged text. The log and the screen dump have fixed names in the
 * session's own directory, so one session's calls must follow one another.
 */
#include "XSession.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "RealDisplay.h"
#include "TestDesktop.h"
#include "VirtualDesktop.h"
#include "XwdImage.h"

namespace {

// In microseconds: 20 seconds for each run of a tool.
constexpr bigtime_t kToolTimeout = 20000000;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Number(float value)
{
    // The cast drops the fraction, so adding half a unit away from zero first rounds to the
    // nearest pixel: 12.6 becomes 13 and -2.6 becomes -3.
    return std::to_string(static_cast<int>(value + (value < 0 ? -0.5f : 0.5f)));
}

}   // namespace

XSession::XSession(std::string display)
    : fDisplay(std::move(display))
{
}

bool XSession::ToolsInstalled()
{
    return ToolInstalled("xdotool") && ToolInstalled("xwd");
}

bool XSession::Run(const std::vector<std::string>& arguments, std::string* output)
{
    std::vector<std::string> argv = arguments;
    const std::string log = fDirectory / "tool.log";
    std::vector<std::string> withDisplay = {"env", "DISPLAY=" + fDisplay};
    withDisplay.insert(withDisplay.end(), argv.begin(), argv.end());
    ChildProcess tool(withDisplay, log);
    if (!tool.Started())
        return false;
    // The result says that the tool started and ended in time. The log is read after the wait, in
    // either case, but `output` stays untouched when the tool did not start.
    const bool ended = TestDesktop::WaitUntil([&] { return !tool.IsRunning(); }, kToolTimeout);
    if (output != nullptr)
        *output = ReadFile(log);
    return ended;
}

bool XSession::MoveTo(BPoint where)
{
    // With --sync xdotool waits for the pointer to arrive, so a press that follows lands at the
    // new place.
    return Run({"xdotool", "mousemove", "--sync", Number(where.x), Number(where.y)});
}

bool XSession::Press(int button)
{
    return Run({"xdotool", "mousedown", std::to_string(button)});
}

bool XSession::Release(int button)
{
    return Run({"xdotool", "mouseup", std::to_string(button)});
}

bool XSession::Click(BPoint where, int button)
{
    return MoveTo(where) && Press(button) && Release(button);
}

bool XSession::Drag(BPoint from, BPoint to, int steps, int button)
{
    if (!MoveTo(from) || !Press(button))
        return false;
    // At least one step keeps the division below valid and makes the last t exactly 1, so the drag
    // ends at `to`. Four steps from x = 10 to 50 stop at 20, 30, 40 and 50.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; i++) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        if (!MoveTo(BPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t)))
            return false;
    }
    return Release(button);
}

bool XSession::Key(const std::string& combination)
{
    return Run({"xdotool", "key", "--clearmodifiers", combination});
}

bool XSession::KnobDrag(BPoint knob, int dy, bool shift)
{
    if (!MoveTo(knob) || !Press(1))
        return false;
    if (shift && !Run({"xdotool", "keydown", "shift"}))
        return false;
    const int step = dy < 0 ? -5 : 5;
    // Goes on while 5 or more pixels are left, so a dy of -12 sends two moves of -5. The "--"
    // keeps xdotool from taking the negative number for an option.
    for (int moved = 0; std::abs(dy - moved) >= 5; moved += step) {
        if (!Run({"xdotool", "mousemove_relative", "--", "0", std::to_string(step)}))
            return false;
    }
    if (shift && !Run({"xdotool", "keyup", "shift"}))
        return false;
    return Release(1);
}

bool XSession::MoveWindow(const std::string& titlePattern, BPoint where)
{
    // xdotool chains its commands: windowmove acts on the first window that the search found.
    return Run({"xdotool", "search", "--onlyvisible", "--name", titlePattern, "windowmove",
        "--sync", Number(where.x), Number(where.y)});
}

bool XSession::Type(const std::string& text)
{
    return Run({"xdotool", "type", "--delay", "20", text});
}

bool XSession::Screenshot(TestImage* image)
{
    const std::string dump = fDirectory / "screen.xwd";
    // -root takes the whole screen without asking for a window to be clicked. The dump is read
    // only after xwd has ended.
    return Run({"xwd", "-root", "-silent", "-out", dump}) && ReadXwdImage(dump, image);
}

bool XSession::SaveScreenshot(const std::string& pngPath)
{
    TestImage image;
    return Screenshot(&image) && virtual_desktop::WritePng(image.pixels, image.width, image.height, pngPath);
}

std::vector<BRect> XSession::WindowFrames(const std::string& titlePattern)
{
    std::vector<BRect> frames;
    std::string output;
    if (!Run({"xdotool", "search", "--onlyvisible", "--name", titlePattern,
            "getwindowgeometry", "--shell", "%@"}, &output))
        return frames;
    // Blocks of WINDOW=, X=, Y=, WIDTH=, HEIGHT=, SCREEN= lines.
    int x = 0, y = 0, width = 0;
    // x, y and width live outside the loop because each comes on a line of its own. HEIGHT follows
    // them and completes the frame.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        auto value = [&](const char* key, int* out) {
            const std::string prefix = std::string(key) + "=";
            if (line.rfind(prefix, 0) != 0)
                return false;
            *out = std::stoi(line.substr(prefix.size()));
            return true;
        };
        int height = 0;
        if (value("X", &x) || value("Y", &y) || value("WIDTH", &width))
            continue;
        // BRect edges are inclusive: X=10 with WIDTH=100 ends at 109.
        if (value("HEIGHT", &height))
            frames.push_back(BRect(x, y, x + width - 1, y + height - 1));
    }
    return frames;
}

bool XSession::WindowFrame(const std::string& titlePattern, BRect* frame)
{
    std::vector<BRect> frames = WindowFrames(titlePattern);
    if (frames.empty())
        return false;
    *frame = frames.front();
    return true;
}

bool XSession::WaitForWindow(const std::string& titlePattern, BRect* frame, int timeoutMs)
{
    // Each try runs a new search. The cast comes before the multiplication so that a long timeout
    // in milliseconds does not overflow an int.
    return TestDesktop::WaitUntil([&] { return WindowFrame(titlePattern, frame); },
        static_cast<bigtime_t>(timeoutMs) * 1000);
}

std::string XSession::WindowTitle(const std::string& titlePattern)
{
    std::string output;
    if (!Run({"xdotool", "search", "--onlyvisible", "--name", titlePattern, "getwindowname"},
            &output))
        return {};
    const size_t end = output.find('\n');
    return end == std::string::npos ? output : output.substr(0, end);
}
