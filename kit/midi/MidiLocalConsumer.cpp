#include "MidiLocalConsumer.h"

#include <pthread.h>

#include <cassert>

namespace {

// Whether the message ends sounding notes; such messages may use the
// queue's reserve.
bool ends_sound(const MidiMessage& message)
{
    if (message.Length() < 3)
        return false;
    const uint8* data = message.Data();
    switch (data[0] & 0xF0) {
        case 0x80:
            return true;
        case 0x90:
            return data[2] == 0;
        case 0xB0:
            return data[1] == 120 || data[1] == 123;
        default:
            return false;
    }
}

} // namespace

BMidiLocalConsumer::BMidiLocalConsumer(const char* name)
    :
    BMidiConsumer(name, true)
{
}

BMidiLocalConsumer::~BMidiLocalConsumer() = default;

void BMidiLocalConsumer::Retire()
{
    {
        std::lock_guard hold(fQueueLock);
        fQuit = true;
    }
    fQueueChanged.notify_all();
    if (fThread.joinable()) {
        assert(fThread.get_id() != std::this_thread::get_id()
            && "a consumer released its last reference from its own hook");
        fThread.join();
    }
    BMidiConsumer::Retire();
}

void BMidiLocalConsumer::Enqueue(const MidiMessage& message)
{
    if (IsWithdrawn())
        return;
    {
        std::lock_guard hold(fQueueLock);
        if (fQuit)
            return;
        if (!HasRoomFor(message)) {
            fDropped++;
            if (ends_sound(message))
                fDroppedReleases++;
            return;
        }
        fQueue.push_back(message);
        fQueuedBytes += message.Length();
        if (!fThread.joinable())
            fThread = std::thread(&BMidiLocalConsumer::Run, this);
    }
    fQueueChanged.notify_one();
}

// A full queue drops the newest event rather than the oldest. Dropping the
// oldest would hand the consumer fresher events, but the oldest queued ones
// include note-offs of notes the consumer has already started, and losing
// those leaves notes sounding for good, while a lost note-on costs one hit.
// Dropping the newest keeps what is queued a gapless prefix of what was
// sprayed, touches nothing the consumer's thread is about to take, and costs
// the producer no more than a comparison; the reserve keeps note-offs
// coming after new note-ons are turned away.
bool BMidiLocalConsumer::HasRoomFor(const MidiMessage& message) const
{
    const size_t limit = ends_sound(message) ? kQueueLimit : kQueueLimit - kReleaseReserve;
    return fQueue.size() < limit && fQueuedBytes + message.Length() <= kQueueByteLimit;
}

void BMidiLocalConsumer::Run()
{
    pthread_setname_np(pthread_self(), "midi consumer");
    std::unique_lock hold(fQueueLock);
    while (true) {
        fQueueChanged.wait(hold, [this] { return fQuit || !fQueue.empty(); });
        if (fQuit)
            return;
        MidiMessage message = std::move(fQueue.front());
        fQueue.pop_front();
        fQueuedBytes -= message.Length();
        hold.unlock();
        Dispatch(message);
        hold.lock();
    }
}

void BMidiLocalConsumer::Dispatch(const MidiMessage& message)
{
    fScratch.assign(message.Data(), message.Data() + message.Length());
    Data(fScratch.data(), fScratch.size(), true, message.Time());
}

void BMidiLocalConsumer::Data(uchar* data, size_t length, bool, bigtime_t time)
{
    if (length == 0 || data[0] < 0x80)
        return;
    uchar status = data[0] & 0xF0;
    uchar channel = data[0] & 0x0F;
    uchar first = length > 1 ? data[1] : 0;
    uchar second = length > 2 ? data[2] : 0;
    switch (status) {
        case 0x80:
            NoteOff(channel, first, second, time);
            break;
        case 0x90:
            NoteOn(channel, first, second, time);
            break;
        case 0xA0:
            KeyPressure(channel, first, second, time);
            break;
        case 0xB0:
            ControlChange(channel, first, second, time);
            break;
        case 0xC0:
            ProgramChange(channel, first, time);
            break;
        case 0xD0:
            ChannelPressure(channel, first, time);
            break;
        case 0xE0:
            PitchBend(channel, first, second, time);
            break;
        default:
            if (data[0] == 0xF0) {
                size_t end = data[length - 1] == 0xF7 ? length - 1 : length;
                SystemExclusive(data + 1, end - 1, time);
            }
            break;
    }
}

void BMidiLocalConsumer::NoteOff(uchar, uchar, uchar, bigtime_t) {}
void BMidiLocalConsumer::NoteOn(uchar, uchar, uchar, bigtime_t) {}
void BMidiLocalConsumer::KeyPressure(uchar, uchar, uchar, bigtime_t) {}
void BMidiLocalConsumer::ControlChange(uchar, uchar, uchar, bigtime_t) {}
void BMidiLocalConsumer::ProgramChange(uchar, uchar, bigtime_t) {}
void BMidiLocalConsumer::ChannelPressure(uchar, uchar, bigtime_t) {}
void BMidiLocalConsumer::PitchBend(uchar, uchar, uchar, bigtime_t) {}
void BMidiLocalConsumer::SystemExclusive(void*, size_t, bigtime_t) {}
