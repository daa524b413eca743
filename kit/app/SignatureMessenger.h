#pragma once
// Sends messages to the application (its be_app) that runs with a given
// signature, in whatever process of this user it runs (see Roster.h).

#include <string>

#include "OS.h"
#include "SupportDefs.h"

class BMessage;

class SignatureMessenger {
public:
    explicit SignatureMessenger(const char* signature);

    // True while such an application runs.
    bool IsValid() const;
    // Delivers a flattened copy of the message, waiting until it is in the
    // application's queue (or until `timeout` passed, when not
    // B_INFINITE_TIMEOUT: B_TIMED_OUT). B_BAD_PORT_ID when no such
    // application runs, B_NOT_ALLOWED when the one found runs as another
    // user. Pointer and messenger fields do not travel.
    status_t SendMessage(const BMessage* message, bigtime_t timeout = B_INFINITE_TIMEOUT) const;
    status_t SendMessage(uint32 command, bigtime_t timeout = B_INFINITE_TIMEOUT) const;

private:
    std::string fSignature;
};
