/*
 * Keeps the list of connected consumers and holds one reference for each entry. A subclass
 * supplies Link, Unlink and LinkStands, which are called without the connection lock, so a slow
 * service does not block threads that only need the list. IsConnected and Connections first drop
 * entries whose link is gone, so a lost link is noticed at the next query.
 */
#include "MidiProducer.h"

#include <algorithm>

#include "MidiConsumer.h"

BMidiProducer::BMidiProducer(const char* name, bool isLocal)
    :
    BMidiEndpoint(name, true, isLocal)
{
}

BMidiProducer::~BMidiProducer() = default;

void BMidiProducer::Retire()
{
    DisconnectAll();
    BMidiEndpoint::Retire();
}

status_t BMidiProducer::Connect(BMidiConsumer* consumer)
{
    if (consumer == nullptr)
        return B_BAD_VALUE;
    if (!consumer->IsValid())
        return B_ERROR;
    // This also clears out a lost link, so connecting again after a loss makes a new link instead
    // of answering B_OK for the old one.
    if (IsConnected(consumer))
        return B_OK;
    status_t status = Link(consumer);
    if (status != B_OK)
        return status;
    std::lock_guard hold(fConnectionLock);
    // Another thread may have connected the same consumer meanwhile; the
    // link itself is idempotent, the list must stay free of doubles.
    if (std::find(fConnections.begin(), fConnections.end(), consumer) == fConnections.end()) {
        consumer->Acquire();
        fConnections.push_back(consumer);
    }
    return B_OK;
}

status_t BMidiProducer::Disconnect(BMidiConsumer* consumer)
{
    {
        std::lock_guard hold(fConnectionLock);
        auto found = std::find(fConnections.begin(), fConnections.end(), consumer);
        if (found == fConnections.end())
            return B_ERROR;
        fConnections.erase(found);
    }
    // Unlink still uses the consumer, so the list's reference is released last. Only the caller
    // that erased the entry gets here, so it is released once.
    Unlink(consumer);
    consumer->Release();
    return B_OK;
}

bool BMidiProducer::IsConnected(BMidiConsumer* consumer) const
{
    DropLostLinks();
    std::lock_guard hold(fConnectionLock);
    return std::find(fConnections.begin(), fConnections.end(), consumer) != fConnections.end();
}

BList BMidiProducer::Connections() const
{
    DropLostLinks();
    BList list;
    std::lock_guard hold(fConnectionLock);
    for (BMidiConsumer* consumer : fConnections) {
        // Acquired under the lock, before another thread can remove the entry and release it.
        consumer->Acquire();
        list.AddItem(consumer);
    }
    return list;
}

status_t BMidiProducer::Link(BMidiConsumer*)
{
    return B_UNSUPPORTED;
}

void BMidiProducer::Unlink(BMidiConsumer*)
{
}

bool BMidiProducer::LinkStands(BMidiConsumer*) const
{
    return true;
}

void BMidiProducer::DropLostLinks() const
{
    std::vector<BMidiConsumer*> snapshot;
    {
        std::lock_guard hold(fConnectionLock);
        snapshot = fConnections;
    }
    std::vector<BMidiConsumer*> lost;
    for (BMidiConsumer* consumer : snapshot) {
        if (!LinkStands(consumer))
            lost.push_back(consumer);
    }
    if (lost.empty())
        return;
    std::vector<BMidiConsumer*> removed;
    {
        std::lock_guard hold(fConnectionLock);
        for (BMidiConsumer* consumer : lost) {
            // Looked up again because another thread may have disconnected it since the snapshot;
            // only an entry erased here has a reference to release.
            auto found = std::find(fConnections.begin(), fConnections.end(), consumer);
            if (found != fConnections.end()) {
                fConnections.erase(found);
                removed.push_back(consumer);
            }
        }
    }
    for (BMidiConsumer* consumer : removed)
        consumer->Release();
}

void BMidiProducer::DisconnectAll()
{
    std::vector<BMidiConsumer*> all;
    {
        std::lock_guard hold(fConnectionLock);
        // Swapping empties the list in one step, so a concurrent Disconnect finds nothing and no
        // reference is released twice.
        all.swap(fConnections);
    }
    for (BMidiConsumer* consumer : all) {
        Unlink(consumer);
        consumer->Release();
    }
}
