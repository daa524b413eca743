#pragma once
// Threads and time.
//
// Priorities use the platform's scale: B_NORMAL_PRIORITY (10) is an ordinary
// thread; from B_URGENT_DISPLAY_PRIORITY (20) up a thread asks for more than
// that, and B_REAL_TIME_DISPLAY_PRIORITY (100) and above for real time. A
// raised priority is granted as far as the process may; spawning and
// set_thread_priority never fail because of it:
//
//   below 10   ordinary scheduling, nice raised by (10 - priority)
//   10 .. 19   ordinary scheduling at the process's own nice value
//   20 .. 99   real-time round robin 1 .. 9 where permitted, else nice
//              lowered by 5 .. 10, else ordinary
//   100 and up real-time round robin 10 + (priority - 100), at most 99,
//              where permitted, else nice lowered by 15, else ordinary
//
// Nice values count from the nice value the process was started with.
// thread_id values are our own small positive numbers, never reused.

#include "SupportDefs.h"

enum {
    B_LOW_PRIORITY = 5,
    B_NORMAL_PRIORITY = 10,
    B_DISPLAY_PRIORITY = 15,
    B_URGENT_DISPLAY_PRIORITY = 20,
    B_REAL_TIME_DISPLAY_PRIORITY = 100,
    B_URGENT_PRIORITY = 110,
    B_REAL_TIME_PRIORITY = 120,
};

inline constexpr bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;
inline constexpr int32 B_OS_NAME_LENGTH = 32;
// The only time base: system_time().
inline constexpr int B_SYSTEM_TIMEBASE = 0;

typedef status_t (*thread_func)(void* data);

// Creates a suspended thread; resume_thread starts it. The name (at most 15
// bytes reach the system) shows in `top -H` and debuggers.
thread_id spawn_thread(thread_func func, const char* name, int32 priority, void* data);
status_t resume_thread(thread_id thread);
// Joins the thread and stores its return value; a thread can be waited for
// once (later calls answer B_BAD_THREAD_ID). A thread not yet resumed is
// resumed first. Waiting for oneself, or for a thread not spawned here,
// answers B_NOT_ALLOWED. A spawned thread keeps its return value until it is
// waited for.
status_t wait_for_thread(thread_id thread, status_t* returnValue);
// The id of the named thread (B_NAME_NOT_FOUND if none), or of the calling
// thread when name is null; a thread not spawned here gets an id when it
// first asks.
thread_id find_thread(const char* name);
status_t rename_thread(thread_id thread, const char* name);
// Answers B_OK when the thread exists, however much of the priority the
// system granted (see above).
status_t set_thread_priority(thread_id thread, int32 priority);

// Monotonic time in microseconds since an arbitrary start.
bigtime_t system_time();
// Sleeps for a span, or until an absolute system_time() deadline; a signal
// does not cut the sleep short.
status_t snooze(bigtime_t microseconds);
status_t snooze_until(bigtime_t deadline, int timeBase = B_SYSTEM_TIMEBASE);
