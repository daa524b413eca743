/*
 * Turns the public roster calls into registry lookups: walks go through next_endpoint, while the
 * Find calls query the registry directly, without a refresh. The roster object holds no state of
 * its own.
 */
#include "MidiRoster.h"

#include "MidiRegistry.h"

namespace {

BMidiEndpoint* next_endpoint(int32* id, MidiRegistry::Kind kind)
{
    if (id == nullptr)
        return nullptr;
    MidiRegistry& registry = MidiRegistry::Get();
    // An id of 0 or less marks a new walk; later steps skip the refresh.
    if (*id <= 0)
        registry.RefreshServices();
    return registry.Next(id, kind);
}

}   // namespace

BMidiEndpoint* BMidiRoster::NextEndpoint(int32* id)
{
    return next_endpoint(id, MidiRegistry::Kind::kAny);
}

BMidiProducer* BMidiRoster::NextProducer(int32* id)
{
    // The registry has already filtered by kind, so the downcast fits; nullptr stays nullptr.
    return static_cast<BMidiProducer*>(next_endpoint(id, MidiRegistry::Kind::kProducer));
}

BMidiConsumer* BMidiRoster::NextConsumer(int32* id)
{
    return static_cast<BMidiConsumer*>(next_endpoint(id, MidiRegistry::Kind::kConsumer));
}

BMidiEndpoint* BMidiRoster::FindEndpoint(int32 id)
{
    return MidiRegistry::Get().Find(id, MidiRegistry::Kind::kAny);
}

BMidiProducer* BMidiRoster::FindProducer(int32 id)
{
    return static_cast<BMidiProducer*>(MidiRegistry::Get().Find(id, MidiRegistry::Kind::kProducer));
}

BMidiConsumer* BMidiRoster::FindConsumer(int32 id)
{
    return static_cast<BMidiConsumer*>(MidiRegistry::Get().Find(id, MidiRegistry::Kind::kConsumer));
}

BMidiRoster* BMidiRoster::MidiRoster()
{
    static BMidiRoster roster;
    return &roster;
}
