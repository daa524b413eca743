#pragma once
// A MIDI consumer: an endpoint that producers connect to and send events to.
// BMidiLocalConsumer receives events inside this program; the consumers of
// other programs are known through the roster.

#include "MidiEndpoint.h"

class BMidiConsumer : public BMidiEndpoint {
protected:
    BMidiConsumer(const char* name, bool isLocal);
    ~BMidiConsumer() override;
};
