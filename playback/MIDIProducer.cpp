/*
 * Shifts the program's channels, counted from 1, to the kit's, counted from 0, and owns one
 * counted reference to the connected consumer. The sending operations never look at fConsumer: the
 * kit delivers to whatever is connected, so without a link they reach nobody.
 */
#include "MIDIProducer.h"

#include <MidiConsumer.h>

MIDIProducer* gMidiProducer = nullptr;

namespace {

constexpr char kProducerName[] = "Tamborix";

// Keeps channel - 1 within 0..15: channel 1 is sent as 0, 16 as 15.
bool is_channel(uchar channel)
{
    return channel >= 1 && channel <= 16;
}

}   // namespace

MIDIProducer::MIDIProducer()
    :
    BMidiLocalProducer(kProducerName)
{
}

MIDIProducer::~MIDIProducer()
{
    Disconnect();
}

status_t MIDIProducer::Connect(BMidiConsumer* consumer)
{
    // The old link goes first, so a failed connect leaves fConsumer null.
    Disconnect();
    status_t status = BMidiProducer::Connect(consumer);
    if (status == B_OK) {
        consumer->Acquire();
        fConsumer = consumer;
    }
    return status;
}

void MIDIProducer::Disconnect()
{
    if (fConsumer == nullptr)
        return;
    // The kit is called before the Release, which may drop the last reference.
    BMidiProducer::Disconnect(fConsumer);
    fConsumer->Release();
    fConsumer = nullptr;
}

void MIDIProducer::SprayNoteOn(uchar channel, uchar note, uchar velocity, bigtime_t time) const
{
    if (is_channel(channel))
        BMidiLocalProducer::SprayNoteOn(channel - 1, note, velocity, time);
}

void MIDIProducer::SprayNoteOff(uchar channel, uchar note, uchar velocity, bigtime_t time) const
{
    if (is_channel(channel))
        BMidiLocalProducer::SprayNoteOff(channel - 1, note, velocity, time);
}

void MIDIProducer::ProgramChange(uchar channel, uchar program, bigtime_t time) const
{
    if (is_channel(channel))
        BMidiLocalProducer::SprayProgramChange(channel - 1, program, time);
}

void MIDIProducer::PitchBend(uchar channel, uchar lsb, uchar msb, bigtime_t time) const
{
    if (is_channel(channel))
        BMidiLocalProducer::SprayPitchBend(channel - 1, lsb, msb, time);
}

void MIDIProducer::ChannelPressure(uchar channel, uchar pressure, bigtime_t time) const
{
    if (is_channel(channel))
        BMidiLocalProducer::SprayChannelPressure(channel - 1, pressure, time);
}
