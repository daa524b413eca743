#pragma once
// The program's MIDI output: a local producer named "Tamborix" whose
// operations count channels 1..16. It connects itself to at most one
// consumer (the synthesizer); it is not registered with the roster.
//
// Channels outside 1..16 send nothing. Connect and Disconnect run in one
// thread at a time (the Drumset window's, and at shut-down the
// application's); the Spray operations may come from any thread.
//
// It ends like every endpoint, by Release() of its last reference.

#include <MidiLocalProducer.h>

class BMidiConsumer;

class MIDIProducer : public BMidiLocalProducer {
public:
    MIDIProducer();

    // Drops the present connection, then connects to the consumer; on
    // success the producer keeps its own reference to it (the caller's
    // reference stays the caller's). Returns the kit's result.
    [[nodiscard]] status_t Connect(BMidiConsumer* consumer);
    void Disconnect();
    BMidiConsumer* Consumer() const { return fConsumer; }

    void SprayNoteOn(uchar channel, uchar note, uchar velocity, bigtime_t time) const;
    void SprayNoteOff(uchar channel, uchar note, uchar velocity, bigtime_t time) const;
    void ProgramChange(uchar channel, uchar program, bigtime_t time) const;
    void PitchBend(uchar channel, uchar lsb, uchar msb, bigtime_t time) const;
    void ChannelPressure(uchar channel, uchar pressure, bigtime_t time) const;

protected:
    virtual ~MIDIProducer();

private:
    BMidiConsumer* fConsumer = nullptr;
};

extern MIDIProducer* gMidiProducer;
