#pragma once
// The roster: the running applications of this user, found by their
// signatures, and the programs that can be started for a signature.
//
// An application with a signature makes itself known when its BApplication
// runs; a second start of a single-launch application hands its arguments
// and documents to the running one and ends (see Application.h).

#include <string>
#include <vector>

#include "SupportDefs.h"

class BMessage;
struct entry_ref;

class BRoster {
public:
    // True when an application with this signature runs for this user.
    bool IsRunning(const char* signature) const;
    // Starts the program registered for the signature, with these
    // arguments, without waiting for it. B_ENTRY_NOT_FOUND when no program
    // is known for it; another error when it could not be started.
    status_t Launch(const char* signature,
        const std::vector<std::string>& arguments = {}) const;
    // Adds a document to the desktop's list of recently used documents,
    // as used by the application with this signature (be_app's when null).
    status_t AddToRecentDocuments(const entry_ref* document,
        const char* signature = nullptr) const;
};

extern const BRoster* be_roster;
