/*
 * Takes over the port name and client UUID strings by move and keeps them constant.
 */
#include "JackConsumer.h"

#include <utility>

JackConsumer::JackConsumer(const char* name, MidiService& service, std::string portName,
    std::string clientUuid)
    :
    SystemConsumer(name, service),
    fPortName(std::move(portName)),
    fClientUuid(std::move(clientUuid))
{
}

JackConsumer::~JackConsumer() = default;
