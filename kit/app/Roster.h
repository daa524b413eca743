#pragma once
// The roster: the running applications of this user, found by their
// signatures, and the programs that can be started for a signature.
//
// An application with a signature makes itself known when its BApplication
// is made (a socket of this user's, see AppSocket.h); a second start of a
// single-launch application hands its documents to the running one and
// ends (see Application.h).
//
// The program for a signature is the first desktop entry (a .desktop file
// in the applications folders of $XDG_DATA_HOME and $XDG_DATA_DIRS) whose
// key "X-Application-Signature" names it; its Exec line is split into
// words without a shell and its field codes dropped. When no entry names
// it, an executable named like the signature's last part
// ("application/x-vnd.kelvan-klangwerk" → "klangwerk", any case) beside the
// running program, or in a folder of that name beside it, is used, so a
// build tree runs without being installed.

#include <string>
#include <vector>

#include "SupportDefs.h"

class BMessage;
struct entry_ref;

inline constexpr char kSignatureDesktopKey[] = "X-Application-Signature";

class BRoster {
public:
    // True when an application with this signature runs for this user.
    bool IsRunning(const char* signature) const;
    // Starts the program registered for the signature, with these
    // arguments, without waiting for it (it runs in a session of its own).
    // B_ENTRY_NOT_FOUND when no program is known for it; another error when
    // it could not be started.
    [[nodiscard]] status_t Launch(const char* signature,
        const std::vector<std::string>& arguments = {}) const;
    // The command Launch would run (program first), without the arguments.
    [[nodiscard]] status_t FindApp(const char* signature, std::vector<std::string>* command) const;
    // Adds a document to the desktop's list of recently used documents
    // (recently-used.xbel in the user's data folder), as used by the
    // application with this signature (be_app's when null).
    status_t AddToRecentDocuments(const entry_ref* document,
        const char* signature = nullptr) const;
};

extern const BRoster* be_roster;
