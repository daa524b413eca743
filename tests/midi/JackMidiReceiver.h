#pragma once
// A JACK client of the test's own with MIDI input ports, standing in for a
// synthesizer: it keeps every event with the absolute frame it came at.

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "PrivateJack.h"

class JackMidiReceiver {
public:
    struct Event {
        int port = 0;
        jack_nframes_t frame = 0;
        // system_time() of the event: when the period's processing began,
        // plus its place in the period.
        int64_t time = 0;
        std::vector<uint8_t> bytes;
    };

    JackMidiReceiver(const PrivateJack& jack, const std::string& clientName,
        const std::vector<std::string>& portNames = {"midi_00"});
    // On a client already open (of a server this process did not start).
    explicit JackMidiReceiver(JackClientPtr client,
        const std::vector<std::string>& portNames = {"midi_00"});
    ~JackMidiReceiver();
    JackMidiReceiver(const JackMidiReceiver&) = delete;
    JackMidiReceiver& operator=(const JackMidiReceiver&) = delete;

    bool IsReady() const { return fReady; }
    std::string PortName(int port) const;
    // The full names of the ports connected to that input.
    std::vector<std::string> ConnectionsOf(int port) const;
    bool WaitForEvents(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;
    std::vector<Event> Events() const;
    void Close();

private:
    struct Slot {
        int port;
        jack_nframes_t frame;
        int64_t time;
        uint8_t size;
        std::array<uint8_t, 3> bytes;
    };
    static constexpr size_t kCapacity = 16384;

    static int Process(jack_nframes_t frames, void* data);

    JackClientPtr fClient;
    // For the process thread: the handle's pointer is cleared before the
    // client is closed.
    jack_client_t* fRawClient = nullptr;
    std::vector<jack_port_t*> fPorts;
    std::array<Slot, kCapacity> fSlots{};
    std::atomic<size_t> fCount{0};
    bool fReady = false;
};
