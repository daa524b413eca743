#pragma once
// The roster's state inside the process: endpoint IDs, reference counts, the
// published endpoints (registered local ones and the system services'
// consumers) and the system services themselves. One object for the process,
// made on first use and ended at exit.
//
// Lock order: a service's own lock, then the registry's. The registry never
// calls into a service while it holds its lock.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "SupportDefs.h"

class BMidiEndpoint;
class BMidiLocalProducer;
class MidiMessage;
class MidiService;
class SystemConsumer;

class MidiRegistry {
public:
    enum class Kind { kAny, kProducer, kConsumer };

    static MidiRegistry& Get();

    int32 NewEndpointID() { return fNextID.fetch_add(1); }

    // Drops one reference; false when none was left to drop. The last one
    // also withdraws the endpoint from the published list, under the same
    // lock as the lookups that acquire, so no lookup can revive it.
    bool DropReference(BMidiEndpoint* endpoint, int32* left);

    status_t Register(BMidiEndpoint* endpoint);
    status_t Unregister(BMidiEndpoint* endpoint);
    bool IsRegistered(const BMidiEndpoint* endpoint) const;

    // Takes over the caller's reference to the consumer.
    void Publish(SystemConsumer* consumer);
    // Marks the consumer gone, unpublishes it and drops the registry's
    // reference. Call without holding the registry's lock.
    void Withdraw(SystemConsumer* consumer);

    // The published endpoint of that kind with the smallest ID above *id,
    // acquired, with *id set to its ID; nullptr when there is none.
    BMidiEndpoint* Next(int32* id, Kind kind);
    // The published endpoint with that ID, acquired, or nullptr.
    BMidiEndpoint* Find(int32 id, Kind kind);

    void RefreshServices();
    void SendToServices(const BMidiLocalProducer& producer, const MidiMessage& message);
    void ProducerEnded(const BMidiLocalProducer& producer);

private:
    MidiRegistry();
    ~MidiRegistry();

    static bool IsKind(const BMidiEndpoint* endpoint, Kind kind);

    mutable std::mutex fLock;
    std::map<int32, BMidiEndpoint*> fPublished;
    std::atomic<int32> fNextID{1};
    // Made after the registry is complete: services create endpoints.
    std::vector<std::unique_ptr<MidiService>> fServices;
    std::once_flag fServicesStarted;

    void StartServices();
    // Fixed once started, so it is read without a lock.
    const std::vector<std::unique_ptr<MidiService>>& Services();
};
