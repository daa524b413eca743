#pragma once
// A JACK server of one test's own: jackd on the dummy driver (48 kHz, 64
// frames a period), exported as JACK_DEFAULT_SERVER while the object lives.
// The constructor waits (bounded) until a client can connect; the
// destructor stops the server and everything it started, and removes what
// it left in /dev/shm, also when the test fails.
//
// Only one such server runs on the machine at a time: the constructor
// waits for a file lock that the object holds until it is gone (the lock
// goes with the process, however it ends). JACK clients of the same name
// collide across servers (their sockets are named after the client alone),
// and the tests' clients must be called "Tamborix" and "Klangwerk".
//
// The server ends with the thread that made this object, also when the
// test process is killed. It takes the first name of a small fixed set
// that no running server has. The set is small on purpose: jackd keeps
// server names in a registry of eight entries and reclaims an entry only
// for the same name, while a server stopped with clients attached (or
// killed) leaves its entry behind, so ever new names would fill the
// registry within a few test runs and lock every server out.
//
// The server runs in real time where the system allows it (it then gives
// its clients' process threads real-time priority too), else without: on a
// machine busy with a parallel test run, a server without real-time
// priority misses periods by milliseconds. It runs synchronously, so that
// a late client delays a period instead of losing what it sent.

#include <jack/jack.h>

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDirectory.h"

// A client of a server that was stopped must be released, not closed:
// libjack closes and frees such clients itself when the process next opens
// a client (the MIDI kit's service may do so at any moment).
struct JackClientCloser {
    void operator()(jack_client_t* client) const { jack_client_close(client); }
};
using JackClientPtr = std::unique_ptr<jack_client_t, JackClientCloser>;

class PrivateJack {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kPeriod = 64;

    // `period`: frames a period (a power of two from 16 to 4096).
    explicit PrivateJack(int period = kPeriod);
    ~PrivateJack();
    PrivateJack(const PrivateJack&) = delete;
    PrivateJack& operator=(const PrivateJack&) = delete;

    static bool IsInstalled();

    bool IsReady() const { return fReady; }
    bool IsRealTime() const { return fRealTime; }
    const std::string& ServerName() const { return fName; }
    pid_t Pid() const;
    std::string Log() const;

    // A client of this server (nullptr when it cannot connect).
    JackClientPtr OpenClient(const char* name) const;
    // A client of the named server, for a process that did not start it.
    static JackClientPtr OpenClientOf(const std::string& server, const char* name);
    // Waits, bounded, until every port exists.
    bool WaitForPorts(const std::vector<std::string>& ports, int timeoutMs) const;
    // Stops the server now (the destructor then has nothing left to do).
    void Stop();

private:
    bool TakeServerLock();
    bool Start(bool realTime);
    bool WaitUntilReady();
    void RemoveLeftovers() const;

    TempDirectory fDirectory;
    const int fPeriod;
    int fServerLock = -1;
    std::string fName;
    std::unique_ptr<ScopedEnvironment> fEnvironment;
    std::unique_ptr<ChildProcess> fServer;
    bool fReady = false;
    bool fRealTime = false;
    bool fNameTaken = false;   // the last start found a server of that name
};
