#pragma once
// A writable, subscribable port of another ALSA sequencer client.

#include "SystemConsumer.h"

class AlsaConsumer : public SystemConsumer {
public:
    AlsaConsumer(const char* name, MidiService& service, int client, int port);

    int Client() const { return fClient; }
    int Port() const { return fPort; }

protected:
    ~AlsaConsumer() override;

private:
    const int fClient;
    const int fPort;
};
