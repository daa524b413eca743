#pragma once
// What the programs that drive the display server without a person (the
// tools taking screenshots, the test desktop) need of it: waiting until
// everything has settled, writing pixels as a picture, and quitting the
// windows left open.

#include <string>
#include <vector>

#include "SupportDefs.h"

namespace virtual_desktop {

// Settled: the display server and every looper idle, twice in a row with
// nothing handled in between (a redraw may start more work). False when
// that did not happen within the timeout.
bool WaitUntilSettled(bigtime_t timeout);

// Writes 0xAARRGGBB pixels, rows tightly packed, as an opaque PNG.
bool WritePng(std::vector<uint32> pixels, int32 width, int32 height, const std::string& path);

// Quits every window the display server knows. A window is reached through
// its messenger, which fails safely for one that has gone meanwhile.
void QuitWindows();

}   // namespace virtual_desktop
