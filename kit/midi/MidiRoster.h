#pragma once
// The directory of MIDI endpoints this program can see: its own registered
// endpoints, and the consumers of other programs on the ALSA sequencer (when
// the machine has one) and on a running JACK server (when there is one; the
// kit never starts a server, and follows JACK_DEFAULT_SERVER). All three
// are live at once; nothing needs configuring.
//
// A system consumer is named after its program's client, as patchbays show
// it; a client's second and later input ports are named "client:port".
//
// Every endpoint returned is acquired: release it when done. A walk that
// starts from id 0 first brings the roster up to date with the system; a
// JACK server that was not there is looked for again at most once a second,
// in the background, so a walk never waits for one.

#include "MidiConsumer.h"
#include "MidiProducer.h"

class BMidiRoster {
public:
    // Start with *id = 0; each call sets *id to the endpoint it returns.
    static BMidiEndpoint* NextEndpoint(int32* id);
    // Only this program's registered producers: the kit does not list the
    // output ports of other programs.
    static BMidiProducer* NextProducer(int32* id);
    static BMidiConsumer* NextConsumer(int32* id);

    static BMidiEndpoint* FindEndpoint(int32 id);
    static BMidiProducer* FindProducer(int32 id);
    static BMidiConsumer* FindConsumer(int32 id);

    static BMidiRoster* MidiRoster();

    BMidiRoster(const BMidiRoster&) = delete;
    BMidiRoster& operator=(const BMidiRoster&) = delete;

private:
    BMidiRoster() = default;
};
