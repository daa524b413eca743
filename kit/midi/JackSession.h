#pragma once
// The program's connection to a JACK server, behind the JACK MIDI service:
// the client "Tamborix", the thread that talks to the server, and the
// service's own view of the server's graph.
//
// Only the session's thread waits on the server. Every other call (from a
// window, from the song, from a roster walk) reads the view or leaves a
// request for the thread and returns at once, however slow the server is:
// a server that hangs on a dead client for seconds stalls the thread, not
// the caller. The thread keeps the view current from the server's
// callbacks: consumers are published when their ports appear and withdrawn
// when they go, links are checked against the graph.
//
// The kit never starts a server (the client opens with JackNoStartServer;
// JACK_DEFAULT_SERVER picks the server). Once a roster walk asked for JACK,
// the thread tries to open the client at most once a retry interval while
// no server answers, also after a server went away, so a server that comes
// back is joined again by itself.
//
// Ending never waits on a server that went away. libjack's close cancels
// the client's notification thread outright; when a server stops, it first
// tells its clients it is shutting down and then sends the removal of its
// remaining clients, each handled inside a lock of libjack's own, and a
// close at that moment would wait for that lock forever. So a client whose
// server went away is never closed: it is left as it is (its threads end
// with the server's sockets; it costs some memory per lost server). A
// client whose server still runs is closed at the end, waited for a bounded
// time. libjack's open closes clients whose server went away by itself, so
// after a server went away the session opens again only once the server's
// notices have stopped for a while. Stop waits for the thread a bounded
// time too: a thread that is
// stuck in a call to a stalled server keeps the session alive and ends by
// itself when the call returns.

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "JackCycleClock.h"
#include "SupportDefs.h"

class BMidiLocalProducer;
class JackConsumer;
class JackOutput;
class MidiMessage;
class MidiRegistry;
class MidiService;

class JackSession : public std::enable_shared_from_this<JackSession> {
public:
    // Consumers are published in `registry` as consumers of `service`.
    JackSession(MidiRegistry& registry, MidiService& service);
    ~JackSession();

    void Start();
    // Ends the thread, waiting at most `bound`; false when the thread was
    // still busy with the server then (it ends by itself later).
    bool Stop(bigtime_t bound);

    // A roster walk: from now on the session keeps trying to join a server.
    void Refresh();
    // B_OK when the link is taken on: the thread makes it. B_NO_INIT while
    // there is no server, B_ERROR for a consumer that is gone, B_NO_MEMORY
    // when no more outputs can be made. A link the server then refuses, or
    // that later goes, stops counting as linked.
    [[nodiscard]] status_t Connect(const BMidiLocalProducer& producer, JackConsumer& consumer);
    void Disconnect(const BMidiLocalProducer& producer, JackConsumer& consumer);
    // Linked, or the link is still being made.
    bool IsLinked(const BMidiLocalProducer& producer, const JackConsumer& consumer);
    // Never blocks: into the producer's output ring.
    void Send(const BMidiLocalProducer& producer, const MidiMessage& message);
    void ProducerEnded(const BMidiLocalProducer& producer);

    bool HasClient() const { return fHasClient.load(); }

private:
    struct ClientKeeper {
        void operator()(jack_client_t*) const {}
    };
    // DropClient closes the client or gives it up; destroying the handle
    // does neither.
    using ClientHandle = std::unique_ptr<jack_client_t, ClientKeeper>;
    using OutputMap = std::map<const BMidiLocalProducer*, std::unique_ptr<JackOutput>>;
    using LinkKey = std::pair<const BMidiLocalProducer*, std::string>;

    enum class LinkState { kRequested, kMade, kRefused };
    struct Link {
        LinkState state = LinkState::kRequested;
        uint64 madeAt = 0;   // the period count when the server made it
    };
    struct Request {
        enum class Kind { kConnect, kDisconnect, kEndOutput };
        Kind kind;
        const BMidiLocalProducer* producer;
        std::string port;
        std::unique_ptr<JackOutput> output;   // kEndOutput: the one to end
    };

    static constexpr size_t kMaxOutputs = 64;

    // The thread.
    void Run(std::shared_ptr<JackSession> self);
    void Wait();
    void OpenClient();
    void DropClient(bool serverGone);
    static bool CloseWithin(jack_client_t* client, bigtime_t bound);
    void CarryOut(Request& request);
    void MakeLink(const Request& request);
    void EndOutput(std::unique_ptr<JackOutput> output);
    void Rescan();
    void CheckLinks();
    bool WaitForCycles(uint64 count);
    void Withdraw(const std::vector<JackConsumer*>& gone);
    JackOutput* FindOutput(const BMidiLocalProducer* producer);
    // Moves events that waited beside a full ring into it.
    void FlushOutputs();

    // JACK's callbacks: they run in libjack's threads, which its close may
    // cancel at any point, so they take no lock.
    static int Process(jack_nframes_t frames, void* data);
    static void ServerGone(void* data);
    static int SampleRateChanged(jack_nframes_t rate, void* data);
    static void PortRegistered(jack_port_id_t port, int registered, void* data);
    static void ClientRegistered(const char* name, int registered, void* data);
    static void PortConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* data);
    void GraphChanged();

    MidiRegistry& fRegistry;
    MidiService& fService;

    // The thread's own.
    ClientHandle fClient;
    uint64 fScannedVersion = 0;
    bigtime_t fLastTry = 0;
    bool fTried = false;
    std::vector<OutputMap> fAbandonedOutputs;

    // The view; held only for moments, never across a call to the server.
    std::mutex fLock;
    std::vector<JackConsumer*> fConsumers;   // the registry holds their references
    std::map<LinkKey, Link> fLinks;
    std::deque<Request> fRequests;
    bool fWanted = false;
    bool fQuit = false;
    bool fFinished = false;
    std::condition_variable fWake;
    std::condition_variable fFinishedChanged;
    std::atomic<bool> fHasClient{false};
    std::atomic<bool> fServerGone{false};
    std::atomic<uint64> fGraphVersion{1};
    // When a callback last came from the server.
    std::atomic<bigtime_t> fLastNotice{0};

    // Guards fOutputs and fSlotTaken; sprays take it, so it is held only
    // for moments. Taken after fLock when both are needed.
    std::mutex fOutputsLock;
    OutputMap fOutputs;
    std::array<bool, kMaxOutputs> fSlotTaken{};

    // What the process callback sees.
    std::atomic<jack_nframes_t> fSampleRate{48000};
    std::array<std::atomic<JackOutput*>, kMaxOutputs> fSlots{};
    std::atomic<uint64> fCycles{0};
    std::atomic<jack_client_t*> fProcessClient{nullptr};
    JackCycleClock fClock;   // the process callback's alone

    std::thread fThread;
};
