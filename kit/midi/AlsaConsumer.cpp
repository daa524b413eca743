/*
 * Stores the client and port numbers that address one sequencer destination.
 */
#include "AlsaConsumer.h"

AlsaConsumer::AlsaConsumer(const char* name, MidiService& service, int client, int port)
    :
    SystemConsumer(name, service),
    fClient(client),
    fPort(port)
{
}

AlsaConsumer::~AlsaConsumer() = default;
