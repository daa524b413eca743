/*
 * Turns asynchronous MIDI delivery into data that a test can wait for and compare. Each event
 * enters through Data(), which passes it to the base class for parsing; the hooks format their
 * arguments as text, and only then does the event itself join the list and wake the waiters. One
 * mutex guards both lists, and tests read them as copies.
 */
#pragma once
// A local consumer that keeps every event it is handed: the raw bytes and
// time stamp Data() saw, the hook the default parsing chose, and the thread
// it ran in. Tests wait for events with a bound.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <MidiLocalConsumer.h>

struct ReceivedEvent {
    std::vector<uchar> bytes;
    bigtime_t time = 0;
    std::thread::id thread;
};

class RecordingConsumer : public BMidiLocalConsumer {
public:
    // The flag is borrowed, so it must outlive the consumer; null means nobody is watching for the
    // destruction.
    explicit RecordingConsumer(const char* name, std::atomic<bool>* destroyed = nullptr)
        : BMidiLocalConsumer(name), fDestroyed(destroyed)
    {
    }

    // The hooks run first, so an event that counts has its hook recorded.
    void Data(uchar* data, size_t length, bool atomic, bigtime_t time) override
    {
        std::vector<uchar> bytes(data, data + length);
        // Called without fLock held: the hooks take that non-recursive mutex in AddHook(), so
        // locking around this call would deadlock.
        BMidiLocalConsumer::Data(data, length, atomic, time);
        {
            std::lock_guard hold(fLock);
            fEvents.push_back({std::move(bytes), time, std::this_thread::get_id()});
        }
        fChanged.notify_all();
    }

    void NoteOff(uchar c, uchar n, uchar v, bigtime_t t) override { Hook("NoteOff", c, n, v, t); }
    void NoteOn(uchar c, uchar n, uchar v, bigtime_t t) override { Hook("NoteOn", c, n, v, t); }
    void KeyPressure(uchar c, uchar n, uchar p, bigtime_t t) override
    {
        Hook("KeyPressure", c, n, p, t);
    }
    void ControlChange(uchar c, uchar n, uchar v, bigtime_t t) override
    {
        Hook("ControlChange", c, n, v, t);
    }
    void ProgramChange(uchar c, uchar p, bigtime_t t) override { Hook("ProgramChange", c, p, -1, t); }
    void ChannelPressure(uchar c, uchar p, bigtime_t t) override
    {
        Hook("ChannelPressure", c, p, -1, t);
    }
    void PitchBend(uchar c, uchar l, uchar m, bigtime_t t) override { Hook("PitchBend", c, l, m, t); }
    void SystemExclusive(void* data, size_t length, bigtime_t t) override
    {
        auto* bytes = static_cast<uchar*>(data);
        std::string text = "SystemExclusive";
        for (size_t i = 0; i < length; i++)
            text += " " + std::to_string(bytes[i]);
        AddHook(text + " @" + std::to_string(t));
    }

    // Waits until at least `count` events arrived; false at the bound.
    bool WaitForEvents(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        std::unique_lock hold(fLock);
        // The count is tested under the lock before any sleep, so events that came earlier are not
        // missed.
        return fChanged.wait_for(hold, bound, [&] { return fEvents.size() >= count; });
    }

    std::vector<ReceivedEvent> Events()
    {
        std::lock_guard hold(fLock);
        return fEvents;
    }

    std::vector<std::string> Hooks()
    {
        std::lock_guard hold(fLock);
        return fHooks;
    }

protected:
    // Protected, so outside code cannot delete the object or put it on the stack; it ends through
    // its reference count.
    ~RecordingConsumer() override
    {
        if (fDestroyed != nullptr)
            fDestroyed->store(true);
    }

private:
    // A negative second value means the message has just one data byte, and is left out: program 5
    // on channel 2 at time 9 gives "ProgramChange 2 5 @9".
    void Hook(const char* name, int channel, int first, int second, bigtime_t time)
    {
        std::string text = std::string(name) + " " + std::to_string(channel) + " "
            + std::to_string(first);
        if (second >= 0)
            text += " " + std::to_string(second);
        AddHook(text + " @" + std::to_string(time));
    }

    void AddHook(const std::string& text)
    {
        std::lock_guard hold(fLock);
        fHooks.push_back(text);
    }

    std::atomic<bool>* fDestroyed;
    std::mutex fLock;
    std::condition_variable fChanged;
    std::vector<ReceivedEvent> fEvents;
    std::vector<std::string> fHooks;
};

// Holds one reference and gives it back through Releaser, as plain delete cannot reach a protected
// destructor.
template<typename T>
using EndpointRef = std::unique_ptr<T, BMidiEndpoint::Releaser>;
