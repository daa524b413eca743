#pragma once
// The ALSA sequencer as a MIDI service. The program is the client
// "Tamborix"; each local producer that connects to an ALSA consumer gets a
// port of its own, named after it, and a connection is a subscription from
// that port.
//
// Stamped events are scheduled on a sequencer queue of the service's own
// (real-time stamps; the queue starts with the service), so the sequencer
// delivers each at its stamp. An event due now or in the past goes
// directly, unless an event sprayed before it is still waiting on the
// queue: it then waits behind that one, as events leave in the order they
// were sprayed.
//
// Departures are learnt from the system's announce port, so a client that
// quits and comes back under the same number still counts as a new consumer.
// Without /dev/snd/seq the service stays closed and offers nothing.

#include <alsa/asoundlib.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "MidiService.h"

class AlsaConsumer;
class MidiRegistry;

class AlsaSequencer final : public MidiService {
public:
    explicit AlsaSequencer(MidiRegistry& registry);
    ~AlsaSequencer() override;

    bool IsOpen() const { return fSeq != nullptr; }

    void Refresh() override;
    void CatchUp() override;
    [[nodiscard]] status_t Connect(const BMidiLocalProducer& producer, SystemConsumer& consumer) override;
    void Disconnect(const BMidiLocalProducer& producer, SystemConsumer& consumer) override;
    bool IsLinked(const BMidiLocalProducer& producer, const SystemConsumer& consumer) override;
    void Send(const BMidiLocalProducer& producer, const MidiMessage& message) override;
    void ProducerEnded(const BMidiLocalProducer& producer) override;

private:
    struct SeqCloser {
        void operator()(snd_seq_t* seq) const { snd_seq_close(seq); }
    };
    struct EncoderFree {
        void operator()(snd_midi_event_t* encoder) const { snd_midi_event_free(encoder); }
    };

    void Open();
    void StartQueue();
    // With fLock held: directly, or on the queue at `time`.
    void Schedule(snd_seq_event_t& event, bigtime_t time);
    // The rest run with fLock held.
    int PortFor(const BMidiLocalProducer& producer);
    int ExistingPort(const BMidiLocalProducer& producer) const;
    std::vector<AlsaConsumer*> DrainAnnouncements();
    std::vector<AlsaConsumer*> Rescan();
    // Takes the consumers of that client (of every port when port is -1)
    // out of fConsumers.
    std::vector<AlsaConsumer*> TakeMatching(int client, int port);
    AlsaConsumer* Find(int client, int port) const;
    // Without fLock: the registry's lock comes second.
    void Withdraw(const std::vector<AlsaConsumer*>& gone);

    MidiRegistry& fRegistry;
    std::mutex fLock;
    std::unique_ptr<snd_seq_t, SeqCloser> fSeq;
    std::unique_ptr<snd_midi_event_t, EncoderFree> fEncoder;
    int fClient = -1;
    int fAnnouncePort = -1;
    int fQueue = -1;
    // system_time() minus the queue's real time.
    bigtime_t fQueueOffset = 0;
    // The latest stamp put on the queue.
    bigtime_t fLastScheduled = 0;
    std::map<const BMidiLocalProducer*, int> fPorts;
    // Published consumers; the registry holds their references.
    std::vector<AlsaConsumer*> fConsumers;
};
