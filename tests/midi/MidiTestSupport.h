#pragma once
// Shared by the MIDI kit's tests.

#include <unistd.h>

#include <string>

#include "TempDirectory.h"

// Points the kit's JACK side at a server that does not exist, so that a JACK
// server of the machine's user cannot add consumers to an in-process test.
class NoJackServer {
public:
    NoJackServer() : fEnvironment("JACK_DEFAULT_SERVER", "tbx-absent-" + std::to_string(getpid())) {}

private:
    ScopedEnvironment fEnvironment;
};
