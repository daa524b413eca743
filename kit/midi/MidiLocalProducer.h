#pragma once
// The producer this program sends from. Every Spray call may come from any
// thread at any time and never waits for a MIDI service to come up.
//
// Channels are 0..15; an event for a channel above 15 is not MIDI and is
// dropped. Data bytes are 7-bit: a value above 127 is sent as 127.
//
// Time stamps are system_time() values; 0 or a time in the past means "now".
// Consumers in this program get the stamp with the event at once. On JACK an
// event leaves at the audio frame its stamp maps to, one period after the
// stamp, and events leave in the order they were sprayed (a stamp in the
// future holds back the events sprayed after it). On the ALSA sequencer a
// stamped event waits on the service's queue until its stamp, in the same
// order; one due now goes at once.

#include "MidiProducer.h"

class MidiMessage;

class BMidiLocalProducer : public BMidiProducer {
public:
    explicit BMidiLocalProducer(const char* name = nullptr);

    // One complete message, status byte first; anything else is dropped.
    void SprayData(void* data, size_t length, bool atomic = true, bigtime_t time = 0) const;
    void SprayNoteOff(uchar channel, uchar note, uchar velocity, bigtime_t time = 0) const;
    void SprayNoteOn(uchar channel, uchar note, uchar velocity, bigtime_t time = 0) const;
    void SprayKeyPressure(uchar channel, uchar note, uchar pressure, bigtime_t time = 0) const;
    void SprayControlChange(uchar channel, uchar controlNumber, uchar controlValue,
        bigtime_t time = 0) const;
    void SprayProgramChange(uchar channel, uchar programNumber, bigtime_t time = 0) const;
    void SprayChannelPressure(uchar channel, uchar pressure, bigtime_t time = 0) const;
    void SprayPitchBend(uchar channel, uchar lsb, uchar msb, bigtime_t time = 0) const;
    // The bytes between 0xF0 and 0xF7, all below 0x80, else nothing is sent.
    void SpraySystemExclusive(void* data, size_t length, bigtime_t time = 0) const;

protected:
    ~BMidiLocalProducer() override;
    void Retire() override;

    status_t Link(BMidiConsumer* consumer) override;
    void Unlink(BMidiConsumer* consumer) override;
    bool LinkStands(BMidiConsumer* consumer) const override;

private:
    void SprayChannelMessage(uchar kind, uchar channel, const uchar* data, size_t count,
        bigtime_t time) const;
    void Spray(const MidiMessage& message) const;
};
