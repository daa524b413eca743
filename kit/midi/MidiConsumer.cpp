/*
 * Passes the name on and fixes the endpoint's direction as consumer.
 */
#include "MidiConsumer.h"

BMidiConsumer::BMidiConsumer(const char* name, bool isLocal)
    :
    BMidiEndpoint(name, false, isLocal)
{
}

BMidiConsumer::~BMidiConsumer() = default;
