#pragma once
// A consumer inside this program. Events from local producers arrive in the
// consumer's own thread, one at a time and in the order they were sprayed,
// each with the producer's time stamp; they are handed over as soon as they
// arrive (a stamp in the future is the consumer's to honour).
//
// Data() sees every event first; its default parses the message and calls
// the hook that matches it. The hooks do nothing by default. Channels are
// 0..15. A consumer must not release its last reference from its own hooks.
//
// Events wait in a bounded queue until the consumer's thread takes them, so
// a consumer slower than its producers holds at most kQueueLimit events
// (and kQueueByteLimit bytes). A producer never waits for a full queue: the
// newest event is dropped and counted instead. The last kReleaseReserve
// places are kept for events that end sounds (note-off, note-on with
// velocity 0, "all sound off", "all notes off"), so that notes the consumer
// has started can still be ended after other events began to be dropped.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "MidiConsumer.h"
#include "MidiMessage.h"

class BMidiLocalConsumer : public BMidiConsumer {
public:
    explicit BMidiLocalConsumer(const char* name = nullptr);

    virtual void Data(uchar* data, size_t length, bool atomic, bigtime_t time);

    virtual void NoteOff(uchar channel, uchar note, uchar velocity, bigtime_t time);
    virtual void NoteOn(uchar channel, uchar note, uchar velocity, bigtime_t time);
    virtual void KeyPressure(uchar channel, uchar note, uchar pressure, bigtime_t time);
    virtual void ControlChange(uchar channel, uchar controlNumber, uchar controlValue,
        bigtime_t time);
    virtual void ProgramChange(uchar channel, uchar programNumber, bigtime_t time);
    virtual void ChannelPressure(uchar channel, uchar pressure, bigtime_t time);
    virtual void PitchBend(uchar channel, uchar lsb, uchar msb, bigtime_t time);
    // The bytes between the leading 0xF0 and the closing 0xF7.
    virtual void SystemExclusive(void* data, size_t length, bigtime_t time);

    static constexpr size_t kQueueLimit = 4096;
    static constexpr size_t kReleaseReserve = 512;
    static constexpr size_t kQueueByteLimit = 1024 * 1024;

    // Events dropped because the queue was full, since the consumer was made;
    // the second count is the part of them that ended sounds.
    uint64 DroppedEvents() const { return fDropped.load(); }
    uint64 DroppedReleases() const { return fDroppedReleases.load(); }

protected:
    ~BMidiLocalConsumer() override;
    void Retire() override;

private:
    friend class BMidiLocalProducer;

    // Events for a withdrawn consumer are dropped, as a closed port drops them.
    void Enqueue(const MidiMessage& message);
    bool HasRoomFor(const MidiMessage& message) const;
    void Run();
    void Dispatch(const MidiMessage& message);

    std::mutex fQueueLock;
    std::condition_variable fQueueChanged;
    std::deque<MidiMessage> fQueue;
    size_t fQueuedBytes = 0;
    std::atomic<uint64> fDropped{0};
    std::atomic<uint64> fDroppedReleases{0};
    bool fQuit = false;
    std::thread fThread;            // started with the first event
    std::vector<uchar> fScratch;    // only touched by fThread
};
