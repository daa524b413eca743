#pragma once
// A JACK server as a MIDI service. The program is the JACK client
// "Tamborix"; each local producer that connects to a JACK consumer gets a
// MIDI output port of its own, named after it, and a connection is a JACK
// connection from that port.
//
// The work is done by a JackSession, whose own thread alone talks to the
// server: no call of this service waits on the server. The service's end
// waits for that thread at most a bounded time (see JackSession).

#include <memory>

#include "MidiService.h"

class JackSession;
class MidiRegistry;

class JackMidi final : public MidiService {
public:
    explicit JackMidi(MidiRegistry& registry);
    ~JackMidi() override;

    void Refresh() override;
    void CatchUp() override;
    // B_OK once the link is taken on; see JackSession::Connect.
    [[nodiscard]] status_t Connect(const BMidiLocalProducer& producer, SystemConsumer& consumer) override;
    void Disconnect(const BMidiLocalProducer& producer, SystemConsumer& consumer) override;
    bool IsLinked(const BMidiLocalProducer& producer, const SystemConsumer& consumer) override;
    void Send(const BMidiLocalProducer& producer, const MidiMessage& message) override;
    void ProducerEnded(const BMidiLocalProducer& producer) override;

    // Whether a client of a server is open now.
    bool HasClient() const;

private:
    std::shared_ptr<JackSession> fSession;
};
