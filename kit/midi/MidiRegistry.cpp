/*
 * Keeps the published endpoints in a map ordered by ID, and passes roster refreshes, sent events
 * and the end of a producer on to the system services. Local endpoints enter through Register and
 * leave through Unregister or their last DropReference; system consumers enter through Publish and
 * leave through Withdraw. Next and Find acquire what they return under fLock, the same lock under
 * which DropReference lowers the count. The services start on the first call that needs them.
 */
#include "MidiRegistry.h"

#include "AlsaSequencer.h"
#include "JackMidi.h"
#include "MidiEndpoint.h"
#include "MidiService.h"
#include "SystemConsumer.h"

MidiRegistry& MidiRegistry::Get()
{
    static MidiRegistry registry;
    return registry;
}

MidiRegistry::MidiRegistry() = default;

// The services go first: their threads and handles may still reach the
// published consumers.
MidiRegistry::~MidiRegistry()
{
    fServices.clear();
}

void MidiRegistry::StartServices()
{
    std::call_once(fServicesStarted, [this] {
        fServices.push_back(std::make_unique<AlsaSequencer>(*this));
        fServices.push_back(std::make_unique<JackMidi>(*this));
    });
}

const std::vector<std::unique_ptr<MidiService>>& MidiRegistry::Services()
{
    StartServices();
    return fServices;
}

bool MidiRegistry::DropReference(BMidiEndpoint* endpoint, int32* left)
{
    std::lock_guard hold(fLock);
    int32 references = endpoint->fReferences.load();
    // At zero or below nothing is lowered and *left stays unwritten.
    if (references <= 0)
        return false;
    endpoint->fReferences.store(references - 1);
    *left = references - 1;
    // Register takes no reference, so the map entry must go with the last one: from a count of 1,
    // *left becomes 0 and the entry is erased before the lock opens. Publish does not set
    // fRegistered, so its consumers are removed by Withdraw instead.
    if (*left == 0 && endpoint->fRegistered) {
        fPublished.erase(endpoint->ID());
        endpoint->fRegistered = false;
    }
    return true;
}

status_t MidiRegistry::Register(BMidiEndpoint* endpoint)
{
    std::lock_guard hold(fLock);
    if (!endpoint->fRegistered) {
        fPublished[endpoint->ID()] = endpoint;
        endpoint->fRegistered = true;
    }
    endpoint->fWithdrawn.store(false);
    return B_OK;
}

status_t MidiRegistry::Unregister(BMidiEndpoint* endpoint)
{
    std::lock_guard hold(fLock);
    if (!endpoint->fRegistered)
        return B_ERROR;
    fPublished.erase(endpoint->ID());
    endpoint->fRegistered = false;
    endpoint->fWithdrawn.store(true);
    return B_OK;
}

bool MidiRegistry::IsRegistered(const BMidiEndpoint* endpoint) const
{
    std::lock_guard hold(fLock);
    return endpoint->fRegistered;
}

void MidiRegistry::Publish(SystemConsumer* consumer)
{
    std::lock_guard hold(fLock);
    fPublished[consumer->ID()] = consumer;
}

void MidiRegistry::Withdraw(SystemConsumer* consumer)
{
    consumer->MarkGone();
    bool wasPublished = false;
    {
        std::lock_guard hold(fLock);
        // Only the call that really erased the entry gives up the registry's reference, so a
        // repeated Withdraw does not release twice.
        wasPublished = fPublished.erase(consumer->ID()) > 0;
    }
    // fLock is free again by now; DropReference locks the same non-recursive mutex.
    if (wasPublished)
        consumer->Release();
}

bool MidiRegistry::IsKind(const BMidiEndpoint* endpoint, Kind kind)
{
    switch (kind) {
        case Kind::kProducer:
            return endpoint->IsProducer();
        case Kind::kConsumer:
            return endpoint->IsConsumer();
        default:
            return true;
    }
}

BMidiEndpoint* MidiRegistry::Next(int32* id, Kind kind)
{
    std::lock_guard hold(fLock);
    // upper_bound is strict: with IDs 3 and 7 published, *id = 3 yields 7, and 3 need not be
    // published any more. Without a match *id keeps its value.
    for (auto entry = fPublished.upper_bound(*id); entry != fPublished.end(); ++entry) {
        if (IsKind(entry->second, kind)) {
            entry->second->Acquire();
            *id = entry->first;
            return entry->second;
        }
    }
    return nullptr;
}

BMidiEndpoint* MidiRegistry::Find(int32 id, Kind kind)
{
    std::lock_guard hold(fLock);
    auto entry = fPublished.find(id);
    if (entry == fPublished.end() || !IsKind(entry->second, kind))
        return nullptr;
    entry->second->Acquire();
    return entry->second;
}

void MidiRegistry::RefreshServices()
{
    for (const auto& service : Services())
        service->Refresh();
}

void MidiRegistry::SendToServices(const BMidiLocalProducer& producer, const MidiMessage& message)
{
    for (const auto& service : Services())
        service->Send(producer, message);
}

void MidiRegistry::ProducerEnded(const BMidiLocalProducer& producer)
{
    for (const auto& service : Services())
        service->ProducerEnded(producer);
}
