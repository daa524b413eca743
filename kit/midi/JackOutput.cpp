#include "JackOutput.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cstring>

#include "MidiMessage.h"

namespace {

// Room for some three thousand events between two periods.
constexpr size_t kRingBytes = 64 * 1024;
// Stamps further off than this are as good as "long ago" or "much later";
// the bound keeps the frame arithmetic from overflowing.
constexpr int64 kFarOff = 3600LL * 1000000;
// No period's MIDI buffer holds an event larger than this; such an event
// could never leave.
constexpr size_t kMaxEventBytes = 4096;

}   // namespace

JackOutput::JackOutput(int slot)
    :
    fSlot(slot),
    fRing(jack_ringbuffer_create(kRingBytes))
{
    // Best effort: a page fault in the process callback costs a period.
    if (fRing != nullptr)
        jack_ringbuffer_mlock(fRing.get());
}

bool JackOutput::Write(const MidiMessage& message)
{
    if (fRing == nullptr || message.Length() > kMaxEventBytes)
        return false;
    Header header{message.Time(), static_cast<uint32>(message.Length())};
    uint8 record[sizeof header + kMaxEventBytes];
    std::memcpy(record, &header, sizeof header);
    std::memcpy(record + sizeof header, message.Data(), header.length);
    const size_t size = sizeof header + header.length;
    Flush();
    if (WaitingBytes() == 0 && WriteRecord(record, size))
        return true;
    if (WaitingBytes() + size > kMaxWaitingBytes)
        return false;
    fWaiting.insert(fWaiting.end(), record, record + size);
    return true;
}

void JackOutput::Flush()
{
    while (WaitingBytes() >= sizeof(Header)) {
        Header header;
        std::memcpy(&header, fWaiting.data() + fWaitingRead, sizeof header);
        const size_t size = sizeof header + header.length;
        if (!WriteRecord(fWaiting.data() + fWaitingRead, size))
            break;
        fWaitingRead += size;
    }
    if (fWaitingRead == fWaiting.size()) {
        fWaiting.clear();
        fWaitingRead = 0;
    }
}

bool JackOutput::WriteRecord(const uint8* record, size_t size)
{
    // The reader takes a record only once it is whole, so one write of all
    // its bytes is enough.
    if (jack_ringbuffer_write_space(fRing.get()) < size)
        return false;
    jack_ringbuffer_write(fRing.get(), reinterpret_cast<const char*>(record), size);
    return true;
}

void JackOutput::Process(const Cycle& cycle, uint64 count)
{
    void* buffer = jack_port_get_buffer(fPort, cycle.frames);
    jack_midi_clear_buffer(buffer);
    if (fRing == nullptr || count < fHeldUntil.load())
        return;
    jack_ringbuffer_t* ring = fRing.get();
    jack_nframes_t lastOffset = 0;
    while (true) {
        Header header;
        size_t available = jack_ringbuffer_read_space(ring);
        if (available < sizeof header)
            return;
        jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&header), sizeof header);
        if (available < sizeof header + header.length)
            return;
        int64 offset = FrameOffset(header.time, cycle);
        if (offset < 0)
            return;
        // The port takes events in time order only.
        jack_nframes_t at = std::max(static_cast<jack_nframes_t>(offset), lastOffset);
        jack_midi_data_t* room = jack_midi_event_reserve(buffer, at, header.length);
        if (room == nullptr)
            return;   // this period's buffer is full: the rest goes next period
        jack_ringbuffer_read_advance(ring, sizeof header);
        jack_ringbuffer_read(ring, reinterpret_cast<char*>(room), header.length);
        lastOffset = at;
    }
}

int64 JackOutput::FrameOffset(bigtime_t time, const Cycle& cycle)
{
    if (cycle.frames == 0)
        return 0;
    const int64 length = std::max<int64>(1, static_cast<int64>(cycle.endTime - cycle.startTime));
    const int64 ahead = std::clamp<int64>(time - static_cast<int64>(cycle.startTime),
        -kFarOff, kFarOff);
    // The stamp's frame, to the nearest, then one period on: the period
    // that holds it has begun (or passed) by the time the event is written.
    const int64 frames = cycle.frames;
    const int64 num = ahead * frames;
    const int64 stampOffset = num >= 0 ? (num + length / 2) / length : -((-num + length / 2) / length);
    const int64 offset = stampOffset + frames;
    if (offset >= frames)
        return -1;
    return std::max<int64>(offset, 0);
}
