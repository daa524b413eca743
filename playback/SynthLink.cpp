/*
 * Checks the existing link before scanning the roster, so calling again leaves a working
 * connection uninterrupted.
 */
#include "SynthLink.h"

#include <cstring>

#include <MidiConsumer.h>
#include <MidiRoster.h>

#include "MIDIProducer.h"

namespace {

bool is_live_klangwerk(BMidiEndpoint* endpoint)
{
    return std::strcmp(endpoint->Name(), kKlangwerkConsumerName) == 0 && endpoint->IsValid();
}

bool link_stands(MIDIProducer* producer)
{
    BList connections = producer->Connections();
    bool stands = false;
    for (int32 i = 0; i < connections.CountItems(); i++) {
        auto* consumer = static_cast<BMidiConsumer*>(connections.ItemAt(i));
        if (!stands && is_live_klangwerk(consumer))
            stands = true;
        // Connections() hands over a reference with each item, so the loop runs on after a match
        // to release the rest.
        consumer->Release();
    }
    return stands;
}

bool connect_to_last_klangwerk(MIDIProducer* producer)
{
    bool linked = false;
    int32 id = 0;
    while (BMidiConsumer* consumer = BMidiRoster::NextConsumer(&id)) {
        // Connect drops the link before it, so the last attempt decides: a success followed by a
        // failure gives false, with the first link gone.
        if (is_live_klangwerk(consumer))
            linked = producer->Connect(consumer) == B_OK;
        consumer->Release();
    }
    return linked;
}

}   // namespace

bool FindKlangwerk(MIDIProducer* producer)
{
    if (producer == nullptr)
        return false;
    if (link_stands(producer))
        return true;
    return connect_to_last_klangwerk(producer);
}
