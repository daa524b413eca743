// The private compositor's output announces the scale it was started with,
// with either backend: what a Wayland client (SDL among them) reads.

#include <gtest/gtest.h>

#include <string>

#include "PrivateWeston.h"

#ifdef TBX_HAVE_WAYLAND_CLIENT
#include <wayland-client.h>

namespace {

// Filled in by the listeners below, which get its address as their data pointer. A scale still 0
// after the round trips means that no scale event came, and it cannot equal a scale the tests ask
// for.
struct OutputState {
    wl_output* output = nullptr;
    int32_t scale = 0;
    bool hasSeat = false;
};

// Declared ahead because kRegistry takes its address, while its body needs kOutput, which is
// defined later.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
    uint32_t version);
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{OnGlobal, OnGlobalRemove};

// Nothing is read from these events, but libwayland aborts when an event arrives whose listener
// entry is null, so the ones that version 2 can send need a function.
void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
    const char*, int32_t) {}
void OnMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OnDone(void*, wl_output*) {}
void OnScale(void* data, wl_output*, int32_t factor)
{
    static_cast<OutputState*>(data)->scale = factor;
}
// The two null entries are for the name and description events, which exist from version 4 on;
// binding at version 2 keeps them from being sent.
const wl_output_listener kOutput{OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
    uint32_t version)
{
    auto* state = static_cast<OutputState*>(data);
    // The announcement alone answers the question, so the seat is not bound.
    if (std::string(interface) == "wl_seat")
        state->hasSeat = true;
    // Scale events exist from version 2 on, so an older output is passed over. The null check
    // makes the first suitable output win.
    if (std::string(interface) == "wl_output" && state->output == nullptr && version >= 2) {
        state->output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, 2));
        // Added before the next dispatch, so the output's first events find their handlers.
        wl_output_add_listener(state->output, &kOutput, state);
    }
}

// Connects to the compositor and reads the first output's scale; 0 when
// there is no output or no connection.
OutputState ReadOutput(const PrivateWeston& weston)
{
    OutputState state;
    // libwayland uses an absolute path as it is, so this process needs no XDG_RUNTIME_DIR of its
    // own.
    const std::string socket = weston.RuntimeDirectory() + "/" + weston.Socket();
    wl_display* display = wl_display_connect(socket.c_str());
    if (display == nullptr)
        return state;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &state);
    // Globals in the first round trip, the output's events in the second.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    if (state.output != nullptr)
        wl_output_destroy(state.output);
    // Proxies belong to the connection and have to be destroyed before it is closed.
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // The proxy is gone by now, so the answer must not carry its pointer.
    state.output = nullptr;
    return state;
}

struct Compositor {
    PrivateWeston::Backend backend;
    int scale;
};

class OutputScaleTest : public ::testing::TestWithParam<Compositor> {};

TEST_P(OutputScaleTest, TheOutputHasTheScaleAskedFor)
{
    if (!PrivateWeston::IsInstalled())
        GTEST_SKIP() << "needs weston";
    const Compositor setup = GetParam();
    PrivateWeston weston(setup.scale, setup.backend);
    ASSERT_TRUE(weston.IsReady()) << weston.Log();
    const OutputState state = ReadOutput(weston);
    EXPECT_EQ(state.scale, setup.scale) << weston.Log();
    // Only the compositor on an X server has input devices.
    EXPECT_EQ(state.hasSeat, setup.backend == PrivateWeston::Backend::kOnXvfb);
}

INSTANTIATE_TEST_SUITE_P(Backends, OutputScaleTest,
    ::testing::Values(Compositor{PrivateWeston::Backend::kHeadless, 1},
        Compositor{PrivateWeston::Backend::kHeadless, 2}, Compositor{PrivateWeston::Backend::kOnXvfb, 2},
        Compositor{PrivateWeston::Backend::kHeadless, 3}),
    [](const ::testing::TestParamInfo<Compositor>& test) {
        // The names, such as Headless2 and OnXvfb2, have to be unique and may hold no punctuation,
        // hence backend and scale run together.
        return std::string(test.param.backend == PrivateWeston::Backend::kHeadless ? "Headless"
                                                                                  : "OnXvfb")
            + std::to_string(test.param.scale);
    });

// Stopping ends the compositor: its socket is gone.
TEST(PrivateWestonTest, StopsItsCompositor)
{
    if (!PrivateWeston::IsInstalled())
        GTEST_SKIP() << "needs weston";
    PrivateWeston weston(2, PrivateWeston::Backend::kHeadless);
    ASSERT_TRUE(weston.IsReady()) << weston.Log();
    const std::string socket = weston.RuntimeDirectory() + "/" + weston.Socket();
    // Connecting once while the compositor runs shows that the path is right, so the failure after
    // Stop can be put down to the stopping.
    wl_display* display = wl_display_connect(socket.c_str());
    ASSERT_NE(display, nullptr);
    wl_display_disconnect(display);
    weston.Stop();
    EXPECT_FALSE(weston.IsReady());
    EXPECT_EQ(wl_display_connect(socket.c_str()), nullptr);
}

}   // namespace
#endif
