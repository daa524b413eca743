#pragma once
// A MIDI input port of another JACK client. The client's UUID tells a
// restarted program from the one before it even when the port name repeats.

#include <string>

#include "SystemConsumer.h"

class JackConsumer : public SystemConsumer {
public:
    JackConsumer(const char* name, MidiService& service, std::string portName,
        std::string clientUuid);

    // The full port name, "client:port".
    const char* PortName() const { return fPortName.c_str(); }
    const std::string& ClientUuid() const { return fClientUuid; }

protected:
    ~JackConsumer() override;

private:
    const std::string fPortName;
    const std::string fClientUuid;
};
