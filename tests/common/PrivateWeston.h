#pragma once
// A Wayland compositor of one test's own: weston with one output of
// 1024 x 768 at the scale asked for, listening on a socket in a runtime
// directory of its own (so that no other compositor and no other test can be
// reached by mistake). Two ways to run it:
// - kHeadless: the headless backend, no screen and no input devices at all
//   (no wl_seat; SDL 2.26 ends with a crash on such a compositor);
// - kOnXvfb: the X11 backend in a private Xvfb, drawn with pixman, so the
//   compositor has a seat with pointer and keyboard, as a desktop has, and
//   the tests can send input through the X server. The X screen holds the
//   whole output at its device pixels (1024 x 768 times the scale) at its
//   top left, so a dump of the X screen shows what the compositor shows,
//   and a strip to its right where the X pointer can leave the
//   compositor's window.
// The constructor waits (bounded) until the socket takes connections; the
// destructor stops it, also when the test fails, and the compositor dies
// with the test process if that is killed.
//
// A client reaches it with XDG_RUNTIME_DIR = RuntimeDirectory() and
// WAYLAND_DISPLAY = Socket().

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PrivateXvfb.h"
#include "TempDirectory.h"

class PrivateWeston {
public:
    enum class Backend { kHeadless, kOnXvfb };

    explicit PrivateWeston(int scale = 1, Backend backend = Backend::kOnXvfb);
    ~PrivateWeston();
    PrivateWeston(const PrivateWeston&) = delete;
    PrivateWeston& operator=(const PrivateWeston&) = delete;

    static bool IsInstalled();

    bool IsReady() const { return fReady; }
    std::string RuntimeDirectory() const { return fRuntime; }
    std::string Socket() const { return fSocket; }
    // The X server below the compositor with kOnXvfb, null otherwise.
    const PrivateXvfb* Xvfb() const { return fXvfb.get(); }
    // A point of that strip. The compositor learns where the X pointer is
    // when it enters its window, and follows the X motion relatively from
    // there on: a test that moves the pointer goes here first, then in.
    int OutsideX() const { return 1024 * fScale + kStrip / 2; }
    int OutsideY() const { return 0; }
    std::string Log() const;
    void Stop();

private:
    bool WaitUntilReady();

    std::vector<std::string> Command(int scale, Backend backend) const;

    static constexpr int kStrip = 16;

    TempDirectory fDirectory;
    int fScale = 1;
    std::unique_ptr<PrivateXvfb> fXvfb;
    std::string fRuntime;
    std::string fSocket;
    std::unique_ptr<ChildProcess> fServer;
    bool fReady = false;
};
