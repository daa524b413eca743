#pragma once
// A JACK server as a MIDI service. The program is the JACK client
// "Tamborix"; each local producer that connects to a JACK consumer gets a
// MIDI output port of its own, named after it, and a connection is a JACK
// connection from that port.
//
// The kit never starts a server (the client opens with JackNoStartServer;
// JACK_DEFAULT_SERVER picks the server). Opening the client takes time, so
// a background thread does it when a roster walk asks, at most once a
// second while no server answers; it also drops the client when the server
// goes away, which makes every JACK consumer invalid.
//
// Closing never waits on a server that went away. libjack's close cancels
// the client's notification thread outright; when the server ends, that
// thread may still be working through the server's last notices (another
// client's removal) inside a lock of libjack's own, and a close at that
// moment would then wait for that lock forever. So a client whose server
// went away is never closed: it is left as it is (its threads end with the
// server's sockets; it costs some memory per lost server). A client whose
// server still runs is closed at the end, and the end waits for that close
// only a bounded time.

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MidiService.h"

class JackConsumer;
class JackOutput;
class MidiRegistry;

class JackMidi final : public MidiService {
public:
    explicit JackMidi(MidiRegistry& registry);
    ~JackMidi() override;

    void Refresh() override;
    void CatchUp() override;
    status_t Connect(const BMidiLocalProducer& producer, SystemConsumer& consumer) override;
    void Disconnect(const BMidiLocalProducer& producer, SystemConsumer& consumer) override;
    bool IsLinked(const BMidiLocalProducer& producer, const SystemConsumer& consumer) override;
    void Send(const BMidiLocalProducer& producer, const MidiMessage& message) override;
    void ProducerEnded(const BMidiLocalProducer& producer) override;

private:
    // DropClient closes the client or gives it up; destroying the handle
    // does neither.
    struct ClientKeeper {
        void operator()(jack_client_t*) const {}
    };
    using ClientHandle = std::unique_ptr<jack_client_t, ClientKeeper>;
    using OutputMap = std::map<const BMidiLocalProducer*, std::unique_ptr<JackOutput>>;

    static constexpr size_t kMaxOutputs = 64;
    using LinkKey = std::pair<const BMidiLocalProducer*, std::string>;

    // The background thread.
    void Run();
    void OpenClient();
    // Takes the client and everything published through it out of service.
    void DropClient(bool serverGone);
    // False when the close had not ended within the bound.
    static bool CloseWithin(jack_client_t* client, bigtime_t bound);
    void AskForClient();
    bool HasClient();

    // With fLock held.
    std::vector<JackConsumer*> Rescan();
    std::vector<JackConsumer*> RescanIfChanged();
    JackOutput* OutputFor(const BMidiLocalProducer& producer);
    jack_port_t* ExistingPort(const BMidiLocalProducer& producer);
    bool WaitForCycles(uint64 count);

    // Without fLock: the registry's lock comes second.
    void Withdraw(const std::vector<JackConsumer*>& gone);

    // JACK's callbacks.
    static int Process(jack_nframes_t frames, void* data);
    static void ServerGone(void* data);
    static int SampleRateChanged(jack_nframes_t rate, void* data);
    static void PortRegistered(jack_port_id_t port, int registered, void* data);
    static void ClientRegistered(const char* name, int registered, void* data);

    MidiRegistry& fRegistry;

    // Guards the client handle and the published consumers.
    std::mutex fLock;
    ClientHandle fClient;
    std::vector<JackConsumer*> fConsumers;   // the registry holds their references
    // The period count at which each link was made: the server shows a new
    // connection to its clients only from a later period on.
    std::map<LinkKey, uint64> fLinkedAt;
    uint64 fScannedVersion = 0;
    std::atomic<uint64> fGraphVersion{1};    // bumped when ports or clients come or go

    // Guards fOutputs; sprays take it, so it is held only for moments.
    // Taken after fLock when both are needed.
    std::mutex fOutputsLock;
    OutputMap fOutputs;
    // The outputs of clients whose server went away: their process threads
    // may still hold them, so they live as long as this object.
    std::vector<OutputMap> fAbandonedOutputs;

    // What the process callback sees.
    std::atomic<jack_nframes_t> fSampleRate{48000};
    std::array<std::atomic<JackOutput*>, kMaxOutputs> fSlots{};
    std::atomic<uint64> fCycles{0};

    // The background thread's orders.
    std::mutex fOrderLock;
    std::condition_variable fOrderGiven;
    bool fWantClient = false;
    bool fQuit = false;
    bool fTried = false;
    int64 fLastTry = 0;
    std::atomic<bool> fServerGone{false};
    std::thread fThread;
};
