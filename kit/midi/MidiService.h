#pragma once
// A system MIDI service behind the roster (the ALSA sequencer, a JACK
// server). It publishes the consumers of other programs in the registry as
// SystemConsumer objects and carries a local producer's events to them.

#include "SupportDefs.h"

class BMidiLocalProducer;
class MidiMessage;
class SystemConsumer;

class MidiService {
public:
    virtual ~MidiService() = default;

    // A roster walk begins: bring the published consumers up to date with
    // the system. Never waits on another program (a JACK server only gets
    // asked, by the service's own thread).
    virtual void Refresh() = 0;
    // Cheap: withdraw the consumers whose ports the service reported gone.
    virtual void CatchUp() = 0;

    // B_OK when the link is made, or, for a service that makes links on a
    // thread of its own, taken on; a link that then fails stops counting
    // in IsLinked.
    [[nodiscard]] virtual status_t Connect(const BMidiLocalProducer& producer, SystemConsumer& consumer) = 0;
    virtual void Disconnect(const BMidiLocalProducer& producer, SystemConsumer& consumer) = 0;
    // Whether the link still exists on the service's side.
    virtual bool IsLinked(const BMidiLocalProducer& producer, const SystemConsumer& consumer) = 0;
    // Never blocks for long: a spray must not wait for the service.
    virtual void Send(const BMidiLocalProducer& producer, const MidiMessage& message) = 0;
    // The producer is going away: free what the service keeps for it.
    virtual void ProducerEnded(const BMidiLocalProducer& producer) = 0;
};
