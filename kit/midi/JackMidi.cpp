#include "JackMidi.h"

#include "JackConsumer.h"
#include "JackSession.h"
#include "OS.h"

namespace {

// The end of the service (the program's quit) waits at most this long for
// its thread, whatever the server does.
constexpr bigtime_t kEndWait = 900000;

}   // namespace

JackMidi::JackMidi(MidiRegistry& registry)
    :
    fSession(std::make_shared<JackSession>(registry, *this))
{
    fSession->Start();
}

JackMidi::~JackMidi()
{
    fSession->Stop(kEndWait);
}

void JackMidi::Refresh()
{
    fSession->Refresh();
}

void JackMidi::CatchUp()
{
    // The session's thread withdraws consumers as the server reports them
    // gone; there is nothing to catch up on.
}

status_t JackMidi::Connect(const BMidiLocalProducer& producer, SystemConsumer& consumer)
{
    return fSession->Connect(producer, static_cast<JackConsumer&>(consumer));
}

void JackMidi::Disconnect(const BMidiLocalProducer& producer, SystemConsumer& consumer)
{
    fSession->Disconnect(producer, static_cast<JackConsumer&>(consumer));
}

bool JackMidi::IsLinked(const BMidiLocalProducer& producer, const SystemConsumer& consumer)
{
    return fSession->IsLinked(producer, static_cast<const JackConsumer&>(consumer));
}

void JackMidi::Send(const BMidiLocalProducer& producer, const MidiMessage& message)
{
    fSession->Send(producer, message);
}

void JackMidi::ProducerEnded(const BMidiLocalProducer& producer)
{
    fSession->ProducerEnded(producer);
}

bool JackMidi::HasClient() const
{
    return fSession->HasClient();
}
