#pragma once
// How the kit reads a timeout: negative or B_INFINITE_TIMEOUT waits for as
// long as it takes; anything else is microseconds from now.

#include <chrono>

#include "OS.h"
#include "SupportDefs.h"

namespace tbx {

inline bool waits_forever(bigtime_t timeout)
{
    return timeout < 0 || timeout == B_INFINITE_TIMEOUT;
}

inline std::chrono::steady_clock::time_point deadline_after(bigtime_t timeout)
{
    // Clamped so that the clock arithmetic cannot overflow; a century is
    // forever in all but name.
    constexpr bigtime_t kLongest = 100LL * 365 * 24 * 3600 * 1000000;
    if (timeout < 0)
        timeout = 0;
    return std::chrono::steady_clock::now()
        + std::chrono::microseconds(timeout < kLongest ? timeout : kLongest);
}

}   // namespace tbx
