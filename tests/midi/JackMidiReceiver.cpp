/*
 * Records the MIDI events reaching a JACK client's input ports so that a test can read them back.
 * The constructor registers the ports and activates the client; JACK's thread then runs Process,
 * which fills slots and raises fCount. WaitForEvents and Events read that count from the test's
 * thread, without a lock. Slots are not reused, so recording ends at kCapacity events.
 */
#include "JackMidiReceiver.h"

#include <jack/midiport.h>

#include <algorithm>
#include <thread>
#include <utility>

#include <OS.h>

JackMidiReceiver::JackMidiReceiver(const PrivateJack& jack, const std::string& clientName,
    const std::vector<std::string>& portNames)
    :
    JackMidiReceiver(jack.OpenClient(clientName.c_str()), portNames)
{
}

JackMidiReceiver::JackMidiReceiver(JackClientPtr client, const std::vector<std::string>& portNames)
    :
    fClient(std::move(client)),
    fRawClient(fClient.get())
{
    if (fClient == nullptr)
        return;
    for (const std::string& name : portNames) {
        jack_port_t* port = jack_port_register(fClient.get(), name.c_str(), JACK_DEFAULT_MIDI_TYPE,
            JackPortIsInput, 0);
        if (port == nullptr)
            return;
        fPorts.push_back(port);
    }
    // Activation comes last: Process may run at once and walks fPorts, which must no longer change
    // by then.
    jack_set_process_callback(fClient.get(), Process, this);
    fReady = jack_activate(fClient.get()) == 0;
}

JackMidiReceiver::~JackMidiReceiver()
{
    Close();
}

void JackMidiReceiver::Close()
{
    // The client goes first, which ends the callbacks that walk fPorts. Recorded events stay
    // readable, but PortName and ConnectionsOf throw from here on.
    fClient.reset();
    fPorts.clear();
    fReady = false;
}

std::string JackMidiReceiver::PortName(int port) const
{
    return jack_port_name(fPorts.at(port));
}

std::vector<std::string> JackMidiReceiver::ConnectionsOf(int port) const
{
    std::vector<std::string> names;
    const char** connections = jack_port_get_connections(fPorts.at(port));
    // JACK returns null, not an empty array, for an unconnected port.
    for (size_t i = 0; connections != nullptr && connections[i] != nullptr; i++)
        names.push_back(connections[i]);
    if (connections != nullptr)
        jack_free(connections);
    return names;
}

bool JackMidiReceiver::WaitForEvents(size_t count, std::chrono::milliseconds bound) const
{
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (fCount.load() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<JackMidiReceiver::Event> JackMidiReceiver::Events() const
{
    std::vector<Event> events;
    // Read once: events arriving during the copy are left out.
    size_t count = fCount.load();
    for (size_t i = 0; i < count; i++) {
        const Slot& slot = fSlots[i];
        events.push_back({slot.port, slot.frame, slot.time,
            std::vector<uint8_t>(slot.bytes.begin(), slot.bytes.begin() + slot.size)});
    }
    return events;
}

int JackMidiReceiver::Process(jack_nframes_t frames, void* data)
{
    auto* self = static_cast<JackMidiReceiver*>(data);
    jack_nframes_t cycleStart = jack_last_frame_time(self->fRawClient);
    int64_t cycleTime = system_time();
    int64_t rate = jack_get_sample_rate(self->fRawClient);
    for (size_t port = 0; port < self->fPorts.size(); port++) {
        void* buffer = jack_port_get_buffer(self->fPorts[port], frames);
        uint32_t events = jack_midi_get_event_count(buffer);
        for (uint32_t i = 0; i < events; i++) {
            jack_midi_event_t event;
            size_t index = self->fCount.load();
            if (jack_midi_event_get(&event, buffer, i) != 0 || index >= kCapacity)
                continue;
            Slot& slot = self->fSlots[index];
            slot.port = static_cast<int>(port);
            slot.frame = cycleStart + event.time;
            // Frames to microseconds: at 48000 Hz, offset 480 adds 10000. Without the cast, the
            // 32-bit product would wrap from 4295 frames on.
            slot.time = cycleTime + static_cast<int64_t>(event.time) * 1000000 / rate;
            // Longer messages are cut: of five bytes, the first three stay.
            slot.size = static_cast<uint8_t>(std::min<size_t>(event.size, slot.bytes.size()));
            std::copy(event.buffer, event.buffer + slot.size, slot.bytes.begin());
            // Stored only after the slot is filled, so readers below the count never see a
            // half-written one.
            self->fCount.store(index + 1);
        }
    }
    return 0;
}
