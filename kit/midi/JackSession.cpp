#include "JackSession.h"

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
// The thread looks at its orders at least this often: JACK's callbacks
// wake it without the view's lock, and a wake-up may slip past the start
// of a wait.
constexpr auto kPoll = std::chrono::milliseconds(20);
// How long after the last notice of a server the notices are taken to be
// over.
constexpr bigtime_t kNoticesOver = 1000000;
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

JackSession::JackSession(MidiRegistry& registry, MidiService& service)
    :
    fRegistry(registry),
    fService(service)
{
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
}

JackSession::~JackSession()
{
    if (fThread.joinable())
        fThread.detach();   // only the thread itself can end last
}

void JackSession::Start()
{
    fThread = std::thread(&JackSession::Run, this, shared_from_this());
}

bool JackSession::Stop(bigtime_t bound)
{
    std::unique_lock hold(fLock);
    fQuit = true;
    fWake.notify_all();
    bool finished = fFinishedChanged.wait_for(hold, std::chrono::microseconds(bound),
        [this] { return fFinished; });
    hold.unlock();
    if (finished && fThread.joinable() && fThread.get_id() != std::this_thread::get_id())
        fThread.join();
    return finished;
}

void JackSession::Run([[maybe_unused]] std::shared_ptr<JackSession> self)
{
    pthread_setname_np(pthread_self(), "jack midi");
    while (true) {
        Wait();
        std::deque<Request> requests;
        bool wanted = false;
        {
            std::lock_guard hold(fLock);
            if (fQuit)
                break;
            requests.swap(fRequests);
            wanted = fWanted;
        }
        if (fServerGone.exchange(false)) {
            DropClient(true);
            // The next open waits a retry interval from here: see below.
            fLastTry = system_time();
        }
        if (fClient == nullptr && wanted) {
            bigtime_t now = system_time();
            // libjack's open first closes every client whose server went
            // away, which cancels that client's notification thread: that
            // must not happen while the thread still works through the
            // server's last notices (see the header). They come close
            // together; a second without any is taken as their end.
            bool quiet = now - fLastNotice.load() >= kNoticesOver;
            if (quiet && (!fTried || now - fLastTry >= kRetryInterval)) {
                fTried = true;
                fLastTry = now;
                OpenClient();
            }
        }
        for (Request& request : requests)
            CarryOut(request);
        FlushOutputs();
        if (fClient != nullptr && fGraphVersion.load() != fScannedVersion)
            Rescan();
        if (fClient != nullptr)
            CheckLinks();
    }
    DropClient(fServerGone.load());
    std::lock_guard hold(fLock);
    fFinished = true;
    fFinishedChanged.notify_all();
    // `self` goes last, with this frame.
}

void JackSession::Wait()
{
    std::unique_lock hold(fLock);
    fWake.wait_for(hold, kPoll, [this] {
        return fQuit || !fRequests.empty() || fServerGone.load()
            || (fClient != nullptr && fGraphVersion.load() != fScannedVersion);
    });
}

void JackSession::OpenClient()
{
    jack_status_t status{};
    ClientHandle client(jack_client_open(kClientName, JackNoStartServer, &status));
    if (client == nullptr)
        return;
    jack_client_t* raw = client.get();
    fSampleRate.store(jack_get_sample_rate(raw));
    // No callback of an earlier client runs any more: its server is gone.
    fClock.Reset();
    jack_set_process_callback(raw, Process, this);
    jack_on_shutdown(raw, ServerGone, this);
    jack_set_port_registration_callback(raw, PortRegistered, this);
    jack_set_client_registration_callback(raw, ClientRegistered, this);
    jack_set_port_connect_callback(raw, PortConnected, this);
    jack_set_sample_rate_callback(raw, SampleRateChanged, this);
    fProcessClient.store(raw);
    if (jack_activate(raw) != 0) {
        // A server that lets a client in but cannot run it is as good as
        // gone; the client is given up like one whose server went away.
        (void)client.release();
        return;
    }
    fClient = std::move(client);
    fHasClient.store(true);
    Rescan();
}

void JackSession::DropClient(bool serverGone)
{
    fHasClient.store(false);
    std::vector<JackConsumer*> gone;
    OutputMap outputs;
    std::deque<Request> requests;
    {
        std::lock_guard hold(fLock);
        gone.swap(fConsumers);
        fLinks.clear();
        requests.swap(fRequests);
        std::lock_guard holdOutputs(fOutputsLock);
        outputs.swap(fOutputs);
        fSlotTaken.fill(false);
        for (auto& slot : fSlots)
            slot.store(nullptr);
    }
    for (Request& request : requests) {
        if (request.output != nullptr && !outputs.try_emplace(request.producer, nullptr).second)
            (void)request.output.release();
        else if (request.output != nullptr)
            outputs[request.producer] = std::move(request.output);
    }
    Withdraw(gone);
    if (fClient == nullptr) {
        fAbandonedOutputs.push_back(std::move(outputs));
        return;
    }
    jack_client_t* client = fClient.release();
    bool closed = false;
    if (!serverGone)
        closed = CloseWithin(client, kCloseWait);
    // An output outlives a client that was not closed: its process thread
    // may still be in a period that reads it.
    if (!closed)
        fAbandonedOutputs.push_back(std::move(outputs));
}

bool JackSession::CloseWithin(jack_client_t* client, bigtime_t bound)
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

void JackSession::Refresh()
{
    {
        std::lock_guard hold(fLock);
        if (fWanted)
            return;
        fWanted = true;
    }
    fWake.notify_all();
}

status_t JackSession::Connect(const BMidiLocalProducer& producer, JackConsumer& consumer)
{
    if (!fHasClient.load() || fServerGone.load())
        return B_NO_INIT;
    if (consumer.IsGone())
        return B_ERROR;
    {
        std::lock_guard hold(fLock);
        {
            std::lock_guard holdOutputs(fOutputsLock);
            if (fOutputs.find(&producer) == fOutputs.end()) {
                auto free = std::find(fSlotTaken.begin(), fSlotTaken.end(), false);
                if (free == fSlotTaken.end())
                    return B_NO_MEMORY;
                *free = true;
                int slot = static_cast<int>(free - fSlotTaken.begin());
                fOutputs[&producer] = std::make_unique<JackOutput>(slot);
            }
            fOutputs[&producer]->Hold();
        }
        Link& link = fLinks[{&producer, consumer.PortName()}];
        if (link.state == LinkState::kRefused)
            link = Link{};
        fRequests.push_back(Request{Request::Kind::kConnect, &producer, consumer.PortName(), nullptr});
    }
    fWake.notify_all();
    return B_OK;
}

void JackSession::Disconnect(const BMidiLocalProducer& producer, JackConsumer& consumer)
{
    {
        std::lock_guard hold(fLock);
        if (fLinks.erase({&producer, consumer.PortName()}) == 0)
            return;
        fRequests.push_back(
            Request{Request::Kind::kDisconnect, &producer, consumer.PortName(), nullptr});
    }
    fWake.notify_all();
}

bool JackSession::IsLinked(const BMidiLocalProducer& producer, const JackConsumer& consumer)
{
    if (!fHasClient.load() || consumer.IsGone())
        return false;
    std::lock_guard hold(fLock);
    auto link = fLinks.find({&producer, consumer.PortName()});
    return link != fLinks.end() && link->second.state != LinkState::kRefused;
}

void JackSession::Send(const BMidiLocalProducer& producer, const MidiMessage& message)
{
    std::lock_guard hold(fOutputsLock);
    auto found = fOutputs.find(&producer);
    if (found != fOutputs.end())
        found->second->Write(message);
}

void JackSession::ProducerEnded(const BMidiLocalProducer& producer)
{
    {
        std::lock_guard hold(fLock);
        std::erase_if(fLinks, [&producer](const auto& link) { return link.first.first == &producer; });
        std::unique_ptr<JackOutput> output;
        {
            std::lock_guard holdOutputs(fOutputsLock);
            auto found = fOutputs.find(&producer);
            if (found == fOutputs.end())
                return;
            output = std::move(found->second);
            fOutputs.erase(found);
        }
        fRequests.push_back(Request{Request::Kind::kEndOutput, &producer, "", std::move(output)});
    }
    fWake.notify_all();
}

void JackSession::CarryOut(Request& request)
{
    switch (request.kind) {
        case Request::Kind::kConnect:
            MakeLink(request);
            break;
        case Request::Kind::kDisconnect:
            if (fClient != nullptr) {
                JackOutput* output = FindOutput(request.producer);
                if (output != nullptr && output->Port() != nullptr)
                    jack_disconnect(fClient.get(), jack_port_name(output->Port()), request.port.c_str());
            }
            break;
        case Request::Kind::kEndOutput:
            EndOutput(std::move(request.output));
            break;
    }
}

void JackSession::MakeLink(const Request& request)
{
    JackOutput* output = FindOutput(request.producer);
    bool made = false;
    if (fClient != nullptr && output != nullptr) {
        if (output->Port() == nullptr) {
            std::string name = request.producer->Name();
            if (name.empty())
                name = "out";
            jack_port_t* port = jack_port_register(fClient.get(), name.c_str(),
                JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
            if (port == nullptr) {
                // The name is taken by another producer of this program.
                name += "-" + std::to_string(request.producer->ID());
                port = jack_port_register(fClient.get(), name.c_str(), JACK_DEFAULT_MIDI_TYPE,
                    JackPortIsOutput, 0);
            }
            if (port != nullptr) {
                output->SetPort(port);
                fSlots[output->Slot()].store(output);
            }
        }
        if (output->Port() != nullptr) {
            int result = jack_connect(fClient.get(), jack_port_name(output->Port()),
                request.port.c_str());
            made = result == 0 || result == EEXIST;
        }
    }
    // The server runs the new connection from the next period on.
    if (output != nullptr)
        output->ReleaseFrom(fCycles.load() + 1);
    std::lock_guard hold(fLock);
    auto link = fLinks.find({request.producer, request.port});
    if (link == fLinks.end() || link->second.state != LinkState::kRequested)
        return;
    link->second.state = made ? LinkState::kMade : LinkState::kRefused;
    link->second.madeAt = fCycles.load();
}

void JackSession::EndOutput(std::unique_ptr<JackOutput> output)
{
    if (output->Port() == nullptr || fClient == nullptr) {
        std::lock_guard hold(fOutputsLock);
        fSlotTaken[output->Slot()] = false;
        return;
    }
    fSlots[output->Slot()].store(nullptr);
    if (!WaitForCycles(2)) {
        (void)output.release();   // still in use by a stuck server: never freed
        return;
    }
    jack_port_unregister(fClient.get(), output->Port());
    std::lock_guard hold(fOutputsLock);
    fSlotTaken[output->Slot()] = false;
}

void JackSession::FlushOutputs()
{
    std::lock_guard hold(fOutputsLock);
    for (auto& [producer, output] : fOutputs)
        output->Flush();
}

JackOutput* JackSession::FindOutput(const BMidiLocalProducer* producer)
{
    // Outputs leave fOutputs only through this thread's own requests (or
    // DropClient), so the pointer stays good on this thread.
    std::lock_guard hold(fOutputsLock);
    auto found = fOutputs.find(producer);
    return found != fOutputs.end() ? found->second.get() : nullptr;
}

void JackSession::Rescan()
{
    fScannedVersion = fGraphVersion.load();
    jack_client_t* client = fClient.get();
    std::string self = jack_get_client_name(client);
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);

    struct Seen {
        std::string portName;
        std::string clientName;
        std::string uuid;
        int index;
    };
    std::vector<Seen> seen;
    std::map<std::string, std::string> uuids;
    std::map<std::string, int> portsSeen;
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
        seen.push_back({portName, clientName, uuid->second, portsSeen[clientName]++});
    }
    if (ports != nullptr)
        jack_free(ports);

    std::vector<JackConsumer*> gone;
    {
        std::lock_guard hold(fLock);
        if (fQuit)
            return;
        std::set<JackConsumer*> present;
        for (const Seen& port : seen) {
            auto known = std::find_if(fConsumers.begin(), fConsumers.end(),
                [&](JackConsumer* consumer) {
                    return consumer->PortName() == port.portName && consumer->ClientUuid() == port.uuid;
                });
            if (known != fConsumers.end()) {
                present.insert(*known);
                continue;
            }
            const std::string& name = port.index == 0 ? port.clientName : port.portName;
            auto* consumer = new JackConsumer(name.c_str(), fService, port.portName, port.uuid);
            fConsumers.push_back(consumer);
            present.insert(consumer);
            fRegistry.Publish(consumer);
        }
        auto vanished = std::stable_partition(fConsumers.begin(), fConsumers.end(),
            [&present](JackConsumer* consumer) { return present.count(consumer) > 0; });
        gone.assign(vanished, fConsumers.end());
        fConsumers.erase(vanished, fConsumers.end());
        for (JackConsumer* consumer : gone) {
            consumer->MarkGone();
            std::erase_if(fLinks, [consumer](const auto& link) {
                return link.first.second == consumer->PortName();
            });
        }
    }
    Withdraw(gone);
}

void JackSession::CheckLinks()
{
    // Links someone removed on the server (a patchbay) stop counting. The
    // connection lists are in the client's shared memory: no round trip.
    std::vector<std::pair<LinkKey, jack_port_t*>> made;
    {
        std::lock_guard hold(fLock);
        for (const auto& [key, link] : fLinks) {
            if (link.state != LinkState::kMade || fCycles.load() - link.madeAt < kGraphSettleCycles)
                continue;
            std::lock_guard holdOutputs(fOutputsLock);
            auto output = fOutputs.find(key.first);
            if (output != fOutputs.end() && output->second->Port() != nullptr)
                made.emplace_back(key, output->second->Port());
        }
    }
    std::vector<LinkKey> lost;
    for (const auto& [key, port] : made) {
        if (jack_port_connected_to(port, key.second.c_str()) == 0)
            lost.push_back(key);
    }
    if (lost.empty())
        return;
    std::lock_guard hold(fLock);
    for (const LinkKey& key : lost) {
        auto link = fLinks.find(key);
        if (link != fLinks.end() && link->second.state == LinkState::kMade)
            link->second.state = LinkState::kRefused;
    }
}

bool JackSession::WaitForCycles(uint64 count)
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

void JackSession::Withdraw(const std::vector<JackConsumer*>& gone)
{
    for (JackConsumer* consumer : gone)
        fRegistry.Withdraw(consumer);
}

int JackSession::Process(jack_nframes_t frames, void* data)
{
    auto* self = static_cast<JackSession*>(data);
    // The period is placed by the earliest callbacks of the last moments,
    // not by when this one began: a stamp then lands on the frame it
    // names however late this callback runs (see JackCycleClock).
    // jack_get_cycle_times' own estimate is no help here: it wanders by
    // tens of frames when the server's periods run late on a busy machine.
    jack_client_t* client = self->fProcessClient.load();
    const jack_nframes_t firstFrame = client != nullptr ? jack_last_frame_time(client) : 0;
    const JackCycleClock::Period period
        = self->fClock.Advance(firstFrame, frames, system_time(), self->fSampleRate.load());
    JackOutput::Cycle cycle;
    cycle.frames = frames;
    cycle.firstFrame = firstFrame;
    cycle.startTime = static_cast<jack_time_t>(period.startTime);
    cycle.endTime = static_cast<jack_time_t>(period.endTime);
    uint64 count = self->fCycles.load();
    for (auto& slot : self->fSlots) {
        JackOutput* output = slot.load();
        if (output != nullptr)
            output->Process(cycle, count);
    }
    self->fCycles.fetch_add(1);
    return 0;
}

void JackSession::ServerGone(void* data)
{
    auto* self = static_cast<JackSession*>(data);
    self->fLastNotice.store(system_time());
    self->fServerGone.store(true);
    self->fWake.notify_all();
}

int JackSession::SampleRateChanged(jack_nframes_t rate, void* data)
{
    static_cast<JackSession*>(data)->fSampleRate.store(rate);
    return 0;
}

void JackSession::PortRegistered(jack_port_id_t, int, void* data)
{
    static_cast<JackSession*>(data)->GraphChanged();
}

void JackSession::ClientRegistered(const char*, int, void* data)
{
    static_cast<JackSession*>(data)->GraphChanged();
}

void JackSession::PortConnected(jack_port_id_t, jack_port_id_t, int, void* data)
{
    // Links are checked on every pass of the thread; the wake-up makes
    // that pass come now.
    auto* self = static_cast<JackSession*>(data);
    self->fLastNotice.store(system_time());
    self->fWake.notify_all();
}

void JackSession::GraphChanged()
{
    fLastNotice.store(system_time());
    fGraphVersion.fetch_add(1);
    fWake.notify_all();
}
