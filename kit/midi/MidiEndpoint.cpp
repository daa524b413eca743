/*
 * Keeps an endpoint's name, reference count and validity, and leaves IDs, registration and the
 * dropping of references to the process's one registry. The Release that brings the count to zero
 * retires and then deletes the object. A caller must therefore not touch an endpoint after giving
 * up its own reference.
 */
#include "MidiEndpoint.h"

#include <cassert>

#include "MidiRegistry.h"

BMidiEndpoint::BMidiEndpoint(const char* name, bool isProducer, bool isLocal)
    :
    fID(MidiRegistry::Get().NewEndpointID()),
    fIsProducer(isProducer),
    fIsLocal(isLocal),
    fName(name != nullptr ? name : "")
{
}

BMidiEndpoint::~BMidiEndpoint()
{
    assert(fReferences.load() == 0 && "endpoints end by Release, never by delete");
}

const char* BMidiEndpoint::Name() const
{
    std::lock_guard hold(fNameLock);
    return fName.c_str();
}

status_t BMidiEndpoint::SetName(const char* name)
{
    if (!fIsLocal)
        return B_NOT_ALLOWED;
    std::lock_guard hold(fNameLock);
    fName = name != nullptr ? name : "";
    return B_OK;
}

bool BMidiEndpoint::IsValid() const
{
    return !fWithdrawn.load();
}

status_t BMidiEndpoint::Acquire()
{
    int32 before = fReferences.fetch_add(1);
    // The count before the addition must be at least 1: a new endpoint goes from 1 to 2.
    assert(before > 0 && "Acquire on an endpoint that was already released");
    (void)before;
    return B_OK;
}

status_t BMidiEndpoint::Release()
{
    int32 left = 0;
    if (!MidiRegistry::Get().DropReference(this, &left))
        return B_ERROR;
    if (left == 0) {
        // Must come before delete: once the destructors run, a derived class's Retire is no longer
        // reached.
        Retire();
        delete this;
    }
    return B_OK;
}

status_t BMidiEndpoint::Register()
{
    if (!fIsLocal)
        return B_NOT_ALLOWED;
    return MidiRegistry::Get().Register(this);
}

status_t BMidiEndpoint::Unregister()
{
    if (!fIsLocal)
        return B_NOT_ALLOWED;
    return MidiRegistry::Get().Unregister(this);
}

bool BMidiEndpoint::IsRegistered() const
{
    return MidiRegistry::Get().IsRegistered(this);
}
