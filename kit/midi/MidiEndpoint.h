#pragma once
// The common part of every MIDI endpoint: producers and consumers, local
// (made by this program) and system ones (ports of other programs on the ALSA
// sequencer or on a JACK server, seen through the roster).
//
// Lifetime is counted: an endpoint starts with one reference, owned by whoever
// made it; Acquire adds one, Release drops one and destroys the endpoint when
// the last one goes. Every endpoint the roster hands out (NextConsumer,
// FindEndpoint, ...) and every consumer in BMidiProducer::Connections() comes
// acquired, and the receiver releases it. Endpoints are never deleted
// directly; `std::unique_ptr<T, BMidiEndpoint::Releaser>` holds a reference.
//
// Validity: a system endpoint becomes invalid for good when its port or its
// program goes away (a program that comes back gets new endpoints with new
// IDs). A local endpoint is valid unless it was withdrawn by Unregister; a
// later Register makes it valid again.

#include <atomic>
#include <mutex>
#include <string>

#include "SupportDefs.h"

class BMidiEndpoint {
public:
    struct Releaser {
        void operator()(BMidiEndpoint* endpoint) const
        {
            if (endpoint != nullptr)
                endpoint->Release();
        }
    };

    BMidiEndpoint(const BMidiEndpoint&) = delete;
    BMidiEndpoint& operator=(const BMidiEndpoint&) = delete;

    // Valid until the next SetName on this endpoint.
    const char* Name() const;
    // Local endpoints only; B_NOT_ALLOWED for system ones.
    status_t SetName(const char* name);
    // Positive, unique and stable for the life of the process.
    int32 ID() const { return fID; }

    virtual bool IsValid() const;
    bool IsProducer() const { return fIsProducer; }
    bool IsConsumer() const { return !fIsProducer; }
    bool IsLocal() const { return fIsLocal; }
    bool IsRemote() const { return !fIsLocal; }

    status_t Acquire();
    status_t Release();

    // Publishes a local endpoint in this process's roster, where NextConsumer
    // and NextProducer find it. System endpoints answer B_NOT_ALLOWED;
    // Unregister of an endpoint that is not registered answers B_ERROR.
    status_t Register();
    status_t Unregister();
    bool IsRegistered() const;

protected:
    BMidiEndpoint(const char* name, bool isProducer, bool isLocal);
    virtual ~BMidiEndpoint();

    // Called by the last Release while the object is still whole, before the
    // destructors run; a local consumer stops its thread here.
    virtual void Retire() {}

    bool IsWithdrawn() const { return fWithdrawn.load(); }

private:
    friend class MidiRegistry;

    const int32 fID;
    const bool fIsProducer;
    const bool fIsLocal;
    mutable std::mutex fNameLock;
    std::string fName;
    std::atomic<int32> fReferences{1};
    std::atomic<bool> fWithdrawn{false};
    bool fRegistered = false;   // guarded by the registry's lock
};
