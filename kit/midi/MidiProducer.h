#pragma once
// A MIDI producer: an endpoint that sends events to the consumers it is
// connected to. BMidiLocalProducer is the one this program sprays from.
//
// A connection holds a reference to its consumer, so a connected consumer
// lives at least until it is disconnected. A connection the system dropped
// (the consumer's program quit, a user removed the link in a patchbay) stops
// counting as soon as it is noticed: IsConnected and Connections() no longer
// report it.

#include "List.h"
#include "MidiEndpoint.h"

class BMidiConsumer;

class BMidiProducer : public BMidiEndpoint {
public:
    // B_BAD_VALUE for no consumer, B_ERROR for an invalid one, otherwise the
    // result of linking through the consumer's service. Connecting twice to
    // the same consumer keeps one connection and answers B_OK.
    [[nodiscard]] status_t Connect(BMidiConsumer* consumer);
    // B_ERROR when not connected to that consumer.
    status_t Disconnect(BMidiConsumer* consumer);
    bool IsConnected(BMidiConsumer* consumer) const;
    // The consumers connected now, in connection order. Each item is an
    // acquired BMidiConsumer*: the caller releases every one of them.
    BList Connections() const;

protected:
    BMidiProducer(const char* name, bool isLocal);
    ~BMidiProducer() override;
    void Retire() override;

    // How a connection is made and checked on the wire; the base links nothing.
    virtual status_t Link(BMidiConsumer* consumer);
    virtual void Unlink(BMidiConsumer* consumer);
    virtual bool LinkStands(BMidiConsumer* consumer) const;

    // Guards fConnections; taken by sprays, so never held across slow work
    // other than handing events on.
    mutable std::mutex fConnectionLock;
    mutable std::vector<BMidiConsumer*> fConnections;

private:
    void DropLostLinks() const;
    void DisconnectAll();
};
