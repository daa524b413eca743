#pragma once
// One local producer's MIDI output port on the JACK server. Sprays write
// into a lock-free ring (callers serialise their writes); the process
// callback reads it and puts each event at the frame its time stamp maps
// to, one period after the stamp, so that an event that is in the ring by
// its stamp always lands on that frame, whatever point of a period it came
// at and however late the callback ran.
//
// A stamp is mapped to a frame from where the period lies on the system's
// clock (see JackCycleClock), not from when its processing began. An
// event whose frame has passed goes out at once, at the start of the
// period (after those before it); an event is never dropped for being
// late, and events leave in the order they were written.
//
// Nothing written is lost while the server is slow or stalled (an xrun, a
// server that waits on a dead client): what does not fit the ring waits
// beside it, on the writers' side, and moves in as the callback makes room
// (Flush). Only past kMaxWaitingBytes (minutes of the heaviest playback)
// are events dropped.
//
// The port belongs to the JACK client; the service registers and
// unregisters it, this object only uses it. The output exists before its
// port does (the port is made by the service's thread); what is sprayed
// meanwhile waits in the ring.

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <memory>
#include <vector>

#include "SupportDefs.h"

class MidiMessage;

class JackOutput {
public:
    // One period, placed on system_time() (see JackCycleClock).
    struct Cycle {
        jack_nframes_t frames = 0;         // the period's length
        jack_nframes_t firstFrame = 0;     // the frame time at its start
        jack_time_t startTime = 0;         // system_time() at its first frame
        jack_time_t endTime = 0;           // and at the next period's
    };

    explicit JackOutput(int slot);

    // Set once, by the service's thread, before the process callback sees
    // this output.
    void SetPort(jack_port_t* port) { fPort = port; }
    jack_port_t* Port() const { return fPort; }
    int Slot() const { return fSlot; }

    // While a link is being made, events wait in the ring instead of
    // leaving through a port that is not connected yet: Hold until the
    // service calls ReleaseFrom with the first period that sees the link
    // (or that no link will come).
    void Hold() { fHeldUntil.store(kHeld); }
    void ReleaseFrom(uint64 cycle) { fHeldUntil.store(cycle); }

    // Writer side (callers serialise these two). False only when the event
    // is dropped: too large for any period, or kMaxWaitingBytes waiting.
    bool Write(const MidiMessage& message);
    // Moves waiting events into the ring as far as it has room.
    void Flush();
    size_t WaitingBytes() const { return fWaiting.size() - fWaitingRead; }

    // Real-time: no locks, no allocation. `count` is the number of periods
    // before this one.
    void Process(const Cycle& cycle, uint64 count);

    // The offset in this period for an event stamped `time` (system_time()
    // microseconds), or -1 while it lies beyond the period.
    static int64 FrameOffset(bigtime_t time, const Cycle& cycle);

private:
    struct RingFree {
        void operator()(jack_ringbuffer_t* ring) const { jack_ringbuffer_free(ring); }
    };
    struct Header {
        bigtime_t time;
        uint32 length;
    };

    static constexpr uint64 kHeld = ~uint64(0);
    static constexpr size_t kMaxWaitingBytes = 4 * 1024 * 1024;

    bool WriteRecord(const uint8* record, size_t size);

    jack_port_t* fPort = nullptr;
    const int fSlot;
    std::unique_ptr<jack_ringbuffer_t, RingFree> fRing;
    std::atomic<uint64> fHeldUntil{0};
    // Whole records (header and bytes) that did not fit the ring, oldest
    // first from fWaitingRead on.
    std::vector<uint8> fWaiting;
    size_t fWaitingRead = 0;
};
