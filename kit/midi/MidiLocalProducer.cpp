/*
 * Turns spray calls into complete MIDI messages and hands them to whatever the producer is
 * connected to. The channel calls clamp and pack their bytes, the raw and system exclusive ones
 * are checked for completeness, and all of them end in Spray. There local consumers get the
 * message in their own queues under the connection lock, while system consumers are reached by one
 * call to the registry afterwards. Link, Unlink and LinkStands tie the base class's connection
 * list to the services.
 */
#include "MidiLocalProducer.h"

#include <algorithm>
#include <vector>

#include "MidiLocalConsumer.h"
#include "MidiMessage.h"
#include "MidiRegistry.h"
#include "MidiService.h"
#include "SystemConsumer.h"

namespace {

// Clamps rather than masks: 200 becomes 127, where masking with 0x7F would give 72.
uchar seven_bits(uchar value)
{
    return std::min<uchar>(value, 0x7F);
}

// The length a complete message with this status byte has, 0 for one whose
// length is not fixed (system exclusive) or that is not a status byte.
size_t message_length(uchar status)
{
    if (status < 0x80)
        return 0;
    if (status < 0xF0)
        return (status & 0xE0) == 0xC0 ? 2 : 3;
    switch (status) {
        case 0xF1:
        case 0xF3:
            return 2;
        case 0xF2:
            return 3;
        case 0xF0:
        case 0xF4:
        case 0xF5:
        case 0xF7:
            return 0;
        default:
            return 1;
    }
}

bool is_complete_message(const uchar* data, size_t length)
{
    if (length == 0)
        return false;
    if (data[0] == 0xF0) {
        if (length < 2 || data[length - 1] != 0xF7)
            return false;
        // An empty exclusive, F0 F7, passes; one with a real-time byte inside does not.
        return std::all_of(data + 1, data + length - 1, [](uchar byte) { return byte < 0x80; });
    }
    size_t expected = message_length(data[0]);
    // Rules out running status and several messages in one call: 0x90 60 100 passes, but a missing
    // velocity or a fourth byte fails.
    if (expected == 0 || expected != length)
        return false;
    return std::all_of(data + 1, data + length, [](uchar byte) { return byte < 0x80; });
}

}   // namespace

BMidiLocalProducer::BMidiLocalProducer(const char* name)
    :
    BMidiProducer(name, true)
{
}

BMidiLocalProducer::~BMidiLocalProducer() = default;

void BMidiLocalProducer::Retire()
{
    // Connections go first, while Unlink can still name this producer to the services; only then
    // is the registry told that it ended.
    BMidiProducer::Retire();
    MidiRegistry::Get().ProducerEnded(*this);
}

status_t BMidiLocalProducer::Link(BMidiConsumer* consumer)
{
    if (consumer->IsLocal())
        return B_OK;
    // The cast is unchecked: a consumer that is not local has to be a SystemConsumer.
    auto* system = static_cast<SystemConsumer*>(consumer);
    return system->Service().Connect(*this, *system);
}

void BMidiLocalProducer::Unlink(BMidiConsumer* consumer)
{
    if (consumer->IsLocal())
        return;
    auto* system = static_cast<SystemConsumer*>(consumer);
    system->Service().Disconnect(*this, *system);
}

bool BMidiLocalProducer::LinkStands(BMidiConsumer* consumer) const
{
    if (consumer->IsLocal())
        return true;
    auto* system = static_cast<SystemConsumer*>(consumer);
    return system->Service().IsLinked(*this, *system);
}

void BMidiLocalProducer::SprayData(void* data, size_t length, bool, bigtime_t time) const
{
    auto* bytes = static_cast<const uchar*>(data);
    if (bytes == nullptr || !is_complete_message(bytes, length))
        return;
    Spray(MidiMessage(bytes, length, time));
}

void BMidiLocalProducer::SprayNoteOff(uchar channel, uchar note, uchar velocity,
    bigtime_t time) const
{
    const uchar data[] = {note, velocity};
    SprayChannelMessage(0x80, channel, data, 2, time);
}

void BMidiLocalProducer::SprayNoteOn(uchar channel, uchar note, uchar velocity,
    bigtime_t time) const
{
    const uchar data[] = {note, velocity};
    SprayChannelMessage(0x90, channel, data, 2, time);
}

void BMidiLocalProducer::SprayKeyPressure(uchar channel, uchar note, uchar pressure,
    bigtime_t time) const
{
    const uchar data[] = {note, pressure};
    SprayChannelMessage(0xA0, channel, data, 2, time);
}

void BMidiLocalProducer::SprayControlChange(uchar channel, uchar controlNumber,
    uchar controlValue, bigtime_t time) const
{
    const uchar data[] = {controlNumber, controlValue};
    SprayChannelMessage(0xB0, channel, data, 2, time);
}

void BMidiLocalProducer::SprayProgramChange(uchar channel, uchar programNumber,
    bigtime_t time) const
{
    SprayChannelMessage(0xC0, channel, &programNumber, 1, time);
}

void BMidiLocalProducer::SprayChannelPressure(uchar channel, uchar pressure,
    bigtime_t time) const
{
    SprayChannelMessage(0xD0, channel, &pressure, 1, time);
}

void BMidiLocalProducer::SprayPitchBend(uchar channel, uchar lsb, uchar msb,
    bigtime_t time) const
{
    const uchar data[] = {lsb, msb};
    SprayChannelMessage(0xE0, channel, data, 2, time);
}

void BMidiLocalProducer::SpraySystemExclusive(void* data, size_t length, bigtime_t time) const
{
    auto* bytes = static_cast<const uchar*>(data);
    // Null with length 0 is let through and sends the bare F0 F7.
    if (bytes == nullptr && length > 0)
        return;
    std::vector<uchar> message;
    message.reserve(length + 2);
    message.push_back(0xF0);
    message.insert(message.end(), bytes, bytes + length);
    message.push_back(0xF7);
    if (!is_complete_message(message.data(), message.size()))
        return;
    Spray(MidiMessage(message.data(), message.size(), time));
}

void BMidiLocalProducer::SprayChannelMessage(uchar kind, uchar channel, const uchar* data,
    size_t count, bigtime_t time) const
{
    // The channel is OR-ed into the status byte below, so 16 would turn a note-off (0x80) into a
    // note-on (0x90).
    if (channel > 15)
        return;
    uchar message[3] = {static_cast<uchar>(kind | channel), 0, 0};
    for (size_t i = 0; i < count; i++)
        message[i + 1] = seven_bits(data[i]);
    Spray(MidiMessage(message, count + 1, time));
}

void BMidiLocalProducer::Spray(const MidiMessage& message) const
{
    bool toSystem = false;
    {
        std::lock_guard hold(fConnectionLock);
        // The list's reference keeps each consumer alive here: a disconnect has to take the entry
        // out under this lock before it releases it.
        for (BMidiConsumer* consumer : fConnections) {
            if (consumer->IsLocal())
                static_cast<BMidiLocalConsumer*>(consumer)->Enqueue(message);
            else
                toSystem = true;
        }
    }
    // Called once however many system consumers are connected, and after the lock is released, so
    // that sending does not hold up Connect or Disconnect.
    if (toSystem)
        MidiRegistry::Get().SendToServices(*this, message);
}
