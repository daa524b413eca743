#pragma once
// The one bounded wait of the tests: checks `condition` until it holds or
// `timeout` microseconds have passed, and answers whether it held. A test
// waits for what it needs to see, never for a guessed time.

#include <OS.h>

inline constexpr bigtime_t kDefaultWaitBound = 5000000;

template <typename Condition>
bool wait_until(Condition&& condition, bigtime_t timeout = kDefaultWaitBound)
{
    const bigtime_t deadline = system_time() + timeout;
    while (!condition()) {
        if (system_time() >= deadline)
            return condition();
        snooze(1000);
    }
    return true;
}
