// SDL's Wayland backend on a private headless weston: a window shows the
// output's scale as the ratio of its pixels to its logical size, which is
// what the display server reads as the window's scale.
//
// SDL keeps global state (one video driver per process), so each window
// lives in a child process of its own, forked before anything of SDL ran
// here; its exit status carries the scale it saw.

#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "DisplayScale.h"
#include "PrivateWeston.h"

namespace {

constexpr int kChildTimeoutMs = 30000;
constexpr int kPollMs = 10;
// Exit statuses of the child other than a scale.
constexpr int kNoVideo = 10;
constexpr int kNoWindow = 11;
constexpr int kNotWayland = 12;

// Shows a window and waits (bounded) until the compositor has told SDL the
// scale of the output it is on, i.e. until the ratio is the one expected or
// the time is up. Answers the scale last seen.
int ShowWindowAndReadScale(int expected)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return kNoVideo;
    }
    if (std::string(SDL_GetCurrentVideoDriver()) != "wayland")
        return kNotWayland;
    SDL_Window* window = SDL_CreateWindow("scale", SDL_WINDOWPOS_UNDEFINED,
        SDL_WINDOWPOS_UNDEFINED, 200, 120, SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return kNoWindow;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    const uint32 id = SDL_GetWindowID(window);
    int scale = DisplayScale::OfSdlWindow(id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (scale != expected && std::chrono::steady_clock::now() < deadline) {
        // A window is on an output only once it shows something.
        if (renderer != nullptr) {
            SDL_SetRenderDrawColor(renderer, 40, 80, 120, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        scale = DisplayScale::OfSdlWindow(id);
    }
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
    std::fprintf(stderr, "window %dx%d, pixels %dx%d\n", width, height, pixelWidth, pixelHeight);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return scale;
}

// Runs the window in a child with the compositor's environment; its exit
// status, or -1 when it did not end in time (it is killed then).
int ScaleSeenInChild(const PrivateWeston& weston, int expected)
{
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_RUNTIME_DIR", weston.RuntimeDirectory().c_str(), 1);
        setenv("WAYLAND_DISPLAY", weston.Socket().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "wayland", 1);
        unsetenv("DISPLAY");
        _exit(ShowWindowAndReadScale(expected));
    }
    if (child < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(kChildTimeoutMs);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "the window's process ended by signal %d\n", WTERMSIG(status));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WaylandScaleTest : public ::testing::TestWithParam<int> {};

TEST_P(WaylandScaleTest, AWindowShowsTheOutputsScale)
{
    if (!PrivateWeston::IsInstalled())
        GTEST_SKIP() << "needs weston";
    const int scale = GetParam();
    PrivateWeston weston(scale);
    ASSERT_TRUE(weston.IsReady()) << weston.Log();
    EXPECT_EQ(ScaleSeenInChild(weston, scale), scale) << weston.Log();
}

INSTANTIATE_TEST_SUITE_P(Outputs, WaylandScaleTest, ::testing::Values(1, 2, 3),
    [](const ::testing::TestParamInfo<int>& test) {
        return "Scale" + std::to_string(test.param);
    });

}   // namespace
