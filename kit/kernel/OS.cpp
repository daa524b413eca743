#include "OS.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// What the registry knows about one thread. Threads we spawned are joinable
// and keep their record until someone waits for them; threads we merely met
// (main, or threads of libraries that asked for their id) are "adopted" and
// leave the registry when they end.
struct ThreadRecord {
    thread_id id = 0;
    pthread_t handle{};
    pid_t tid = 0;              // kernel id, known once the thread runs
    std::string name;
    int32 priority = B_NORMAL_PRIORITY;
    thread_func func = nullptr;
    void* data = nullptr;
    bool adopted = false;
    bool resumed = false;
    bool finished = false;
    bool waitedFor = false;
    status_t result = B_OK;
};

class Registry {
public:
    std::mutex lock;
    std::condition_variable resumedChanged;
    std::map<thread_id, std::shared_ptr<ThreadRecord>> threads;
    std::atomic<thread_id> nextId{1};

    std::shared_ptr<ThreadRecord> Find(thread_id id)
    {
        auto found = threads.find(id);
        return found != threads.end() ? found->second : nullptr;
    }
};

Registry& registry()
{
    // Never destroyed: threads may still ask for their id while the process
    // runs its exit handlers.
    static Registry* instance = new Registry;
    return *instance;
}

thread_local thread_id tCurrentId = 0;

// Cuts a name to at most maxBytes without splitting a UTF-8 sequence.
std::string truncate_utf8(const char* text, size_t maxBytes)
{
    std::string name = text != nullptr ? text : "";
    if (name.size() <= maxBytes)
        return name;
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        cut--;
    return name.substr(0, cut);
}

// The system shows at most 15 bytes of a thread's name.
void set_os_thread_name(pthread_t handle, const std::string& name)
{
    pthread_setname_np(handle, truncate_utf8(name.c_str(), 15).c_str());
}

int clamp_nice(int value)
{
    return value < -20 ? -20 : value > 19 ? 19 : value;
}

// The nice value the process started with; offsets are added to it so that a
// user who started the program with `nice` keeps that preference.
int base_nice()
{
    static const int base = [] {
        errno = 0;
        int value = getpriority(PRIO_PROCESS, getpid());
        return errno == 0 ? value : 0;
    }();
    return base;
}

struct PriorityPlan {
    int realTimePriority;   // 0: ordinary scheduling
    int niceOffset;
};

PriorityPlan plan_for(int32 priority)
{
    if (priority >= B_REAL_TIME_DISPLAY_PRIORITY) {
        int rt = 10 + (priority - B_REAL_TIME_DISPLAY_PRIORITY);
        return {rt > 99 ? 99 : rt, -15};
    }
    if (priority >= B_URGENT_DISPLAY_PRIORITY) {
        int span = B_REAL_TIME_DISPLAY_PRIORITY - 1 - B_URGENT_DISPLAY_PRIORITY;
        int step = priority - B_URGENT_DISPLAY_PRIORITY;
        return {1 + step * 8 / span, -5 - step * 5 / span};
    }
    if (priority < B_NORMAL_PRIORITY)
        return {0, B_NORMAL_PRIORITY - (priority < 0 ? 0 : priority)};
    return {0, 0};
}

// Grants as much of the priority as the process may; failures are not
// reported because a thread at normal priority still works.
void apply_priority(pthread_t handle, pid_t tid, int32 priority)
{
    PriorityPlan plan = plan_for(priority);
    if (plan.realTimePriority > 0) {
        sched_param param{};
        param.sched_priority = plan.realTimePriority;
        if (pthread_setschedparam(handle, SCHED_RR, &param) == 0)
            return;
    }
    sched_param ordinary{};
    pthread_setschedparam(handle, SCHED_OTHER, &ordinary);
    if (tid != 0)
        setpriority(PRIO_PROCESS, tid, clamp_nice(base_nice() + plan.niceOffset));
}

// Removes an adopted thread's record when that thread ends.
struct AdoptionGuard {
    thread_id id = 0;
    ~AdoptionGuard()
    {
        if (id == 0)
            return;
        Registry& reg = registry();
        std::lock_guard<std::mutex> hold(reg.lock);
        reg.threads.erase(id);
    }
};

thread_local AdoptionGuard tAdoption;

void* thread_entry(void* argument)
{
    std::unique_ptr<std::shared_ptr<ThreadRecord>> holder(
        static_cast<std::shared_ptr<ThreadRecord>*>(argument));
    std::shared_ptr<ThreadRecord> record = *holder;
    holder.reset();
    Registry& reg = registry();
    {
        std::unique_lock<std::mutex> hold(reg.lock);
        record->tid = gettid();
        tCurrentId = record->id;
        apply_priority(pthread_self(), record->tid, record->priority);
        reg.resumedChanged.wait(hold, [&] { return record->resumed; });
    }
    status_t result = record->func(record->data);
    std::lock_guard<std::mutex> hold(reg.lock);
    record->result = result;
    record->finished = true;
    return nullptr;
}

} // namespace

thread_id spawn_thread(thread_func func, const char* name, int32 priority, void* data)
{
    if (func == nullptr)
        return B_BAD_VALUE;
    Registry& reg = registry();
    auto record = std::make_shared<ThreadRecord>();
    record->id = reg.nextId++;
    record->name = truncate_utf8(name != nullptr ? name : "thread", B_OS_NAME_LENGTH - 1);
    record->priority = priority;
    record->func = func;
    record->data = data;

    // Start with ordinary scheduling rather than inheriting the spawner's; the
    // thread then takes its own priority.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attributes, SCHED_OTHER);
    sched_param ordinary{};
    pthread_attr_setschedparam(&attributes, &ordinary);

    auto* holder = new std::shared_ptr<ThreadRecord>(record);
    std::lock_guard<std::mutex> hold(reg.lock);
    int error = pthread_create(&record->handle, &attributes, thread_entry, holder);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete holder;
        return error == EAGAIN ? B_NO_MEMORY : status_from_errno(error);
    }
    set_os_thread_name(record->handle, record->name);
    reg.threads[record->id] = record;
    return record->id;
}

status_t resume_thread(thread_id thread)
{
    Registry& reg = registry();
    std::lock_guard<std::mutex> hold(reg.lock);
    auto record = reg.Find(thread);
    if (record == nullptr)
        return B_BAD_THREAD_ID;
    if (record->adopted || record->resumed)
        return B_NOT_ALLOWED;
    record->resumed = true;
    reg.resumedChanged.notify_all();
    return B_OK;
}

status_t wait_for_thread(thread_id thread, status_t* returnValue)
{
    Registry& reg = registry();
    std::shared_ptr<ThreadRecord> record;
    {
        std::lock_guard<std::mutex> hold(reg.lock);
        record = reg.Find(thread);
        if (record == nullptr || record->waitedFor)
            return B_BAD_THREAD_ID;
        if (record->adopted || record->id == tCurrentId)
            return B_NOT_ALLOWED;
        record->waitedFor = true;
        // Waiting for a thread that was never resumed would never end.
        if (!record->resumed) {
            record->resumed = true;
            reg.resumedChanged.notify_all();
        }
    }
    pthread_join(record->handle, nullptr);
    std::lock_guard<std::mutex> hold(reg.lock);
    reg.threads.erase(thread);
    if (returnValue != nullptr)
        *returnValue = record->result;
    return B_OK;
}

thread_id find_thread(const char* name)
{
    Registry& reg = registry();
    if (name == nullptr) {
        if (tCurrentId != 0)
            return tCurrentId;
        auto record = std::make_shared<ThreadRecord>();
        record->id = reg.nextId++;
        record->handle = pthread_self();
        record->tid = gettid();
        record->adopted = true;
        record->resumed = true;
        char osName[16] = {};
        pthread_getname_np(record->handle, osName, sizeof(osName));
        record->name = osName;
        std::lock_guard<std::mutex> hold(reg.lock);
        reg.threads[record->id] = record;
        tCurrentId = record->id;
        tAdoption.id = record->id;
        return tCurrentId;
    }
    std::lock_guard<std::mutex> hold(reg.lock);
    for (const auto& [id, record] : reg.threads) {
        if (!record->finished && record->name == name)
            return id;
    }
    return B_NAME_NOT_FOUND;
}

status_t rename_thread(thread_id thread, const char* name)
{
    if (name == nullptr)
        return B_BAD_VALUE;
    Registry& reg = registry();
    std::lock_guard<std::mutex> hold(reg.lock);
    auto record = reg.Find(thread);
    if (record == nullptr || record->finished)
        return B_BAD_THREAD_ID;
    record->name = truncate_utf8(name, B_OS_NAME_LENGTH - 1);
    set_os_thread_name(record->handle, record->name);
    return B_OK;
}

status_t set_thread_priority(thread_id thread, int32 priority)
{
    Registry& reg = registry();
    std::lock_guard<std::mutex> hold(reg.lock);
    auto record = reg.Find(thread);
    if (record == nullptr || record->finished)
        return B_BAD_THREAD_ID;
    record->priority = priority;
    // Before it runs the thread applies its priority itself.
    if (record->tid != 0)
        apply_priority(record->handle, record->tid, priority);
    return B_OK;
}

bigtime_t system_time()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<bigtime_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

status_t snooze(bigtime_t microseconds)
{
    if (microseconds <= 0)
        return B_OK;
    bigtime_t now = system_time();
    bigtime_t deadline = microseconds > B_INFINITE_TIMEOUT - now
        ? B_INFINITE_TIMEOUT : now + microseconds;
    return snooze_until(deadline);
}

status_t snooze_until(bigtime_t deadline, int /*timeBase*/)
{
    if (deadline < 0)
        deadline = 0;
    timespec target;
    target.tv_sec = static_cast<time_t>(deadline / 1000000);
    target.tv_nsec = static_cast<long>(deadline % 1000000) * 1000;
    int error;
    do {
        error = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr);
    } while (error == EINTR);
    return status_from_errno(error);
}
