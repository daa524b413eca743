#pragma once
// A MIDI input on the ALSA sequencer: the client "Klangwerk" with one
// writable port "Klangwerk", which other programs connect to. Its own
// thread reads the events and hands the channel messages to the listener.
// Without a sequencer (no /dev/snd/seq) Open() fails and nothing runs.

#include <alsa/asoundlib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "SupportDefs.h"

class AlsaMidiInput {
public:
    // A channel message as three bytes (status, data, data); two-byte
    // messages have 0 as the last.
    using Listener = std::function<void(uint8 status, uint8 data1, uint8 data2)>;

    explicit AlsaMidiInput(Listener listener);
    ~AlsaMidiInput();
    AlsaMidiInput(const AlsaMidiInput&) = delete;
    AlsaMidiInput& operator=(const AlsaMidiInput&) = delete;

    [[nodiscard]] status_t Open(const char* name);
    // "client:port", as the system's tools show the input.
    std::string Address() const;

private:
    struct SeqCloser {
        void operator()(snd_seq_t* seq) const { snd_seq_close(seq); }
    };

    void Run();
    void Deliver(const snd_seq_event_t& event);

    Listener fListener;
    std::unique_ptr<snd_seq_t, SeqCloser> fSeq;
    int fClient = -1;
    int fPort = -1;
    int fWake[2] = {-1, -1};
    std::atomic<bool> fQuit{false};
    std::thread fThread;
};
