#include "JackOutput.h"

#include <jack/midiport.h>

#include <algorithm>

#include "MidiMessage.h"

namespace {

// Room for some three thousand events; a ring that fills means the JACK
// server stopped taking events, and dropping is better than blocking the
// song.
constexpr size_t kRingBytes = 64 * 1024;
// Stamps further off than this are as good as "long ago" or "much later";
// the bound keeps the frame arithmetic from overflowing.
constexpr bigtime_t kFarOff = 3600LL * 1000000;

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
    if (fRing == nullptr)
        return false;
    Header header{message.Time(), static_cast<uint32>(message.Length())};
    size_t needed = sizeof header + header.length;
    if (jack_ringbuffer_write_space(fRing.get()) < needed)
        return false;
    jack_ringbuffer_write(fRing.get(), reinterpret_cast<const char*>(&header), sizeof header);
    jack_ringbuffer_write(fRing.get(), reinterpret_cast<const char*>(message.Data()),
        header.length);
    return true;
}

void JackOutput::Process(jack_nframes_t frames, jack_nframes_t sampleRate, bigtime_t cycleTime,
    uint64 cycle)
{
    void* buffer = jack_port_get_buffer(fPort, frames);
    jack_midi_clear_buffer(buffer);
    if (fRing == nullptr || cycle < fHeldUntil.load())
        return;
    jack_ringbuffer_t* ring = fRing.get();
    jack_nframes_t lastOffset = 0;
    while (true) {
        Header header;
        size_t available = jack_ringbuffer_read_space(ring);
        if (available < sizeof header)
            return;
        jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&header), sizeof header);
        // The writer puts the header in before the bytes.
        if (available < sizeof header + header.length)
            return;
        jack_nframes_t offset = 0;
        if (!FrameOffset(header.time, frames, sampleRate, cycleTime, &offset))
            return;
        // The port takes events in time order only.
        offset = std::max(offset, lastOffset);
        jack_midi_data_t* room = jack_midi_event_reserve(buffer, offset, header.length);
        if (room == nullptr && jack_midi_get_event_count(buffer) > 0)
            return;   // this period's buffer is full: the rest goes next period
        jack_ringbuffer_read_advance(ring, sizeof header);
        if (room == nullptr) {
            // Too large for any period's buffer: it can never go out.
            jack_ringbuffer_read_advance(ring, header.length);
            continue;
        }
        jack_ringbuffer_read(ring, reinterpret_cast<char*>(room), header.length);
        lastOffset = offset;
    }
}

bool JackOutput::FrameOffset(bigtime_t time, jack_nframes_t frames, jack_nframes_t sampleRate,
    bigtime_t cycleTime, jack_nframes_t* offset)
{
    // An event stamped during the previous period lands in this one at the
    // same distance from its start.
    bigtime_t ahead = std::clamp<bigtime_t>(time - cycleTime, -kFarOff, kFarOff);
    int64 relative = ahead * static_cast<int64>(sampleRate) / 1000000 + static_cast<int64>(frames);
    if (relative >= static_cast<int64>(frames))
        return false;
    *offset = relative < 0 ? 0 : static_cast<jack_nframes_t>(relative);
    return true;
}
