#include "JackMidi.h"

#include <jack/midiport.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <set>
#include <utility>

#include "JackConsumer.h"
#include "JackOutput.h"
#include "MidiLocalProducer.h"
#include "MidiMessage.h"
#include "MidiRegistry.h"
#include "OS.h"

namespace {

constexpr char kClientName[] = "Tamborix";
// While no server answers, opening is tried at most this often.
constexpr bigtime_t kRetryInterval = 1000000;
// How long a port's removal waits for the process callback to let go of
// it; a server that does not run two cycles in this time is stuck, and the
// port is then left alone rather than freed under its feet.
constexpr bigtime_t kCycleWait = 500000;

// How long the end waits for libjack to close a client whose server still
// runs; past that the close is left to finish by itself.
constexpr bigtime_t kCloseWait = 500000;
// The thread looks at its orders at least this often: JACK's callbacks set
// their flags without the order lock, and may slip past a wait beginning.
constexpr auto kOrderPoll = std::chrono::milliseconds(20);

// A connection shows in the server's graph from the next period on; until
// then a link just made stands on the word of jack_connect.
constexpr uint64 kGraphSettleCycles = 4;

// libjack reports every failed attempt to reach a server on stderr; a
// missing server is an ordinary state for this program.
void quiet(const char*)
{
}

std::string take_jack_string(char* text)
{
    std::string result = text != nullptr ? text : "";
    if (text != nullptr)
        jack_free(text);
    return result;
}

}   // namespace

JackMidi::JackMidi(MidiRegistry& registry)
    :
    fRegistry(registry)
{
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    fThread = std::thread(&JackMidi::Run, this);
}

JackMidi::~JackMidi()
{
    {
        std::lock_guard hold(fOrderLock);
        fQuit = true;
    }
    fOrderGiven.notify_all();
    fThread.join();
}

void JackMidi::Run()
{
    pthread_setname_np(pthread_self(), "jack midi");
    while (true) {
        bool wantClient = false;
        {
            std::unique_lock hold(fOrderLock);
            fOrderGiven.wait_for(hold, kOrderPoll,
                [this] { return fQuit || fWantClient || fServerGone.load(); });
            if (fQuit)
                break;
            wantClient = fWantClient;
            fWantClient = false;
        }
        if (fServerGone.exchange(false))
            DropClient(true);
        if (wantClient && !HasClient())
            OpenClient();
    }
    DropClient(fServerGone.load());
}

void JackMidi::OpenClient()
{
    jack_status_t status{};
    ClientHandle client(jack_client_open(kClientName, JackNoStartServer, &status));
    if (client == nullptr)
        return;
    jack_client_t* raw = client.get();
    fSampleRate.store(jack_get_sample_rate(raw));
    jack_set_process_callback(raw, Process, this);
    jack_on_shutdown(raw, ServerGone, this);
    jack_set_port_registration_callback(raw, PortRegistered, this);
    jack_set_client_registration_callback(raw, ClientRegistered, this);
    jack_set_sample_rate_callback(raw, SampleRateChanged, this);
    if (jack_activate(raw) != 0)
        return;
    std::vector<JackConsumer*> gone;
    {
        std::lock_guard hold(fLock);
        fClient = std::move(client);
        gone = Rescan();
    }
    Withdraw(gone);
}

void JackMidi::DropClient(bool serverGone)
{
    ClientHandle client;
    OutputMap outputs;
    std::vector<JackConsumer*> gone;
    {
        std::lock_guard hold(fLock);
        client = std::move(fClient);
        gone.swap(fConsumers);
        fLinkedAt.clear();
        std::lock_guard holdOutputs(fOutputsLock);
        outputs.swap(fOutputs);
        for (auto& slot : fSlots)
            slot.store(nullptr);
    }
    Withdraw(gone);
    if (client == nullptr)
        return;
    if (serverGone) {
        // See the header: never closed. Its process thread may still be in
        // a period that reads these outputs.
        (void)client.release();
        fAbandonedOutputs.push_back(std::move(outputs));
        return;
    }
    // Closing joins the process thread; only then may the outputs go. Their
    // ports go with the client.
    if (!CloseWithin(client.release(), kCloseWait))
        fAbandonedOutputs.push_back(std::move(outputs));
}

bool JackMidi::CloseWithin(jack_client_t* client, bigtime_t bound)
{
    struct Closing {
        std::mutex lock;
        std::condition_variable done;
        bool closed = false;
    };
    auto closing = std::make_shared<Closing>();
    std::thread([client, closing] {
        jack_client_close(client);
        std::lock_guard hold(closing->lock);
        closing->closed = true;
        closing->done.notify_all();
    }).detach();
    std::unique_lock hold(closing->lock);
    return closing->done.wait_for(hold, std::chrono::microseconds(bound),
        [&closing] { return closing->closed; });
}

void JackMidi::AskForClient()
{
    {
        std::lock_guard hold(fOrderLock);
        bigtime_t now = system_time();
        if (fTried && now - fLastTry < kRetryInterval)
            return;
        fTried = true;
        fLastTry = now;
        fWantClient = true;
    }
    fOrderGiven.notify_all();
}

bool JackMidi::HasClient()
{
    std::lock_guard hold(fLock);
    return fClient != nullptr;
}

void JackMidi::Refresh()
{
    if (!HasClient()) {
        AskForClient();
        return;
    }
    CatchUp();
}

void JackMidi::CatchUp()
{
    if (fServerGone.load())
        return;
    std::vector<JackConsumer*> gone;
    {
        std::lock_guard hold(fLock);
        gone = RescanIfChanged();
    }
    Withdraw(gone);
}

status_t JackMidi::Connect(const BMidiLocalProducer& producer, SystemConsumer& consumer)
{
    auto& target = static_cast<JackConsumer&>(consumer);
    std::lock_guard hold(fLock);
    if (fClient == nullptr || fServerGone.load())
        return B_NO_INIT;
    if (target.IsGone())
        return B_ERROR;
    JackOutput* output = OutputFor(producer);
    if (output == nullptr)
        return B_NO_MEMORY;
    int result = jack_connect(fClient.get(), jack_port_name(output->Port()), target.PortName());
    if (result != 0 && result != EEXIST)
        return B_ERROR;
    fLinkedAt[{&producer, target.PortName()}] = fCycles.load();
    return B_OK;
}

void JackMidi::Disconnect(const BMidiLocalProducer& producer, SystemConsumer& consumer)
{
    auto& target = static_cast<JackConsumer&>(consumer);
    std::lock_guard hold(fLock);
    if (fClient == nullptr || fServerGone.load())
        return;
    fLinkedAt.erase({&producer, target.PortName()});
    jack_port_t* port = ExistingPort(producer);
    if (port != nullptr)
        jack_disconnect(fClient.get(), jack_port_name(port), target.PortName());
}

bool JackMidi::IsLinked(const BMidiLocalProducer& producer, const SystemConsumer& consumer)
{
    const auto& target = static_cast<const JackConsumer&>(consumer);
    std::lock_guard hold(fLock);
    if (fClient == nullptr || fServerGone.load() || target.IsGone())
        return false;
    jack_port_t* port = ExistingPort(producer);
    if (port == nullptr)
        return false;
    if (jack_port_connected_to(port, target.PortName()) != 0)
        return true;
    auto made = fLinkedAt.find({&producer, target.PortName()});
    return made != fLinkedAt.end() && fCycles.load() - made->second < kGraphSettleCycles;
}

void JackMidi::Send(const BMidiLocalProducer& producer, const MidiMessage& message)
{
    std::lock_guard hold(fOutputsLock);
    auto found = fOutputs.find(&producer);
    if (found != fOutputs.end())
        found->second->Write(message);
}

void JackMidi::ProducerEnded(const BMidiLocalProducer& producer)
{
    std::unique_ptr<JackOutput> output;
    {
        std::lock_guard hold(fOutputsLock);
        auto found = fOutputs.find(&producer);
        if (found == fOutputs.end())
            return;
        output = std::move(found->second);
        fOutputs.erase(found);
        fSlots[output->Slot()].store(nullptr);
    }
    std::lock_guard hold(fLock);
    std::erase_if(fLinkedAt, [&producer](const auto& link) { return link.first.first == &producer; });
    if (fClient == nullptr)
        return;   // closed meanwhile: the process thread and the port went with it
    if (!WaitForCycles(2)) {
        (void)output.release();   // still in use by a stuck server: never freed
        return;
    }
    jack_port_unregister(fClient.get(), output->Port());
}

std::vector<JackConsumer*> JackMidi::RescanIfChanged()
{
    if (fClient == nullptr || fGraphVersion.load() == fScannedVersion)
        return {};
    return Rescan();
}

std::vector<JackConsumer*> JackMidi::Rescan()
{
    fScannedVersion = fGraphVersion.load();
    jack_client_t* client = fClient.get();
    std::string self = jack_get_client_name(client);
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);

    std::map<std::string, std::string> uuids;
    std::map<std::string, int> portsSeen;
    std::set<JackConsumer*> present;
    for (size_t i = 0; ports != nullptr && ports[i] != nullptr; i++) {
        std::string portName = ports[i];
        std::string clientName = portName.substr(0, portName.find(':'));
        if (clientName == self)
            continue;
        auto uuid = uuids.find(clientName);
        if (uuid == uuids.end()) {
            uuid = uuids.emplace(clientName, take_jack_string(
                jack_get_uuid_for_client_name(client, clientName.c_str()))).first;
        }
        int index = portsSeen[clientName]++;
        auto known = std::find_if(fConsumers.begin(), fConsumers.end(),
            [&](JackConsumer* consumer) {
                return consumer->PortName() == portName && consumer->ClientUuid() == uuid->second;
            });
        if (known != fConsumers.end()) {
            present.insert(*known);
            continue;
        }
        const std::string& name = index == 0 ? clientName : portName;
        auto* consumer = new JackConsumer(name.c_str(), *this, portName, uuid->second);
        fConsumers.push_back(consumer);
        present.insert(consumer);
        fRegistry.Publish(consumer);
    }
    if (ports != nullptr)
        jack_free(ports);

    auto vanished = std::stable_partition(fConsumers.begin(), fConsumers.end(),
        [&present](JackConsumer* consumer) { return present.count(consumer) > 0; });
    std::vector<JackConsumer*> gone(vanished, fConsumers.end());
    fConsumers.erase(vanished, fConsumers.end());
    return gone;
}

JackOutput* JackMidi::OutputFor(const BMidiLocalProducer& producer)
{
    {
        std::lock_guard hold(fOutputsLock);
        auto found = fOutputs.find(&producer);
        if (found != fOutputs.end())
            return found->second.get();
    }
    int slot = -1;
    for (size_t i = 0; i < kMaxOutputs && slot < 0; i++) {
        if (fSlots[i].load() == nullptr)
            slot = static_cast<int>(i);
    }
    if (slot < 0)
        return nullptr;
    std::string name = producer.Name();
    if (name.empty())
        name = "out";
    jack_port_t* port = jack_port_register(fClient.get(), name.c_str(), JACK_DEFAULT_MIDI_TYPE,
        JackPortIsOutput, 0);
    if (port == nullptr) {
        // The name is taken by another producer of this program.
        name += "-" + std::to_string(producer.ID());
        port = jack_port_register(fClient.get(), name.c_str(), JACK_DEFAULT_MIDI_TYPE,
            JackPortIsOutput, 0);
    }
    if (port == nullptr)
        return nullptr;
    auto output = std::make_unique<JackOutput>(port, slot);
    JackOutput* result = output.get();
    std::lock_guard hold(fOutputsLock);
    fOutputs[&producer] = std::move(output);
    fSlots[slot].store(result);
    return result;
}

jack_port_t* JackMidi::ExistingPort(const BMidiLocalProducer& producer)
{
    std::lock_guard hold(fOutputsLock);
    auto found = fOutputs.find(&producer);
    return found != fOutputs.end() ? found->second->Port() : nullptr;
}

bool JackMidi::WaitForCycles(uint64 count)
{
    uint64 start = fCycles.load();
    bigtime_t deadline = system_time() + kCycleWait;
    while (fCycles.load() < start + count) {
        if (fServerGone.load() || system_time() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void JackMidi::Withdraw(const std::vector<JackConsumer*>& gone)
{
    for (JackConsumer* consumer : gone)
        fRegistry.Withdraw(consumer);
}

int JackMidi::Process(jack_nframes_t frames, void* data)
{
    auto* self = static_cast<JackMidi*>(data);
    bigtime_t cycleTime = system_time();
    jack_nframes_t sampleRate = self->fSampleRate.load();
    for (auto& slot : self->fSlots) {
        JackOutput* output = slot.load();
        if (output != nullptr)
            output->Process(frames, sampleRate, cycleTime);
    }
    self->fCycles.fetch_add(1);
    return 0;
}

void JackMidi::ServerGone(void* data)
{
    // Runs in one of libjack's threads, which its close may cancel at any
    // point: no lock may be taken here.
    auto* self = static_cast<JackMidi*>(data);
    self->fServerGone.store(true);
    self->fOrderGiven.notify_all();
}

int JackMidi::SampleRateChanged(jack_nframes_t rate, void* data)
{
    static_cast<JackMidi*>(data)->fSampleRate.store(rate);
    return 0;
}

void JackMidi::PortRegistered(jack_port_id_t, int, void* data)
{
    static_cast<JackMidi*>(data)->fGraphVersion.fetch_add(1);
}

void JackMidi::ClientRegistered(const char*, int, void* data)
{
    static_cast<JackMidi*>(data)->fGraphVersion.fetch_add(1);
}
