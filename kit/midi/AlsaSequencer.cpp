/*
 * Mirrors the writable ports of other sequencer clients as consumers in the registry and sends
 * local producers' messages out through subscribed ports. Refresh drains departures and then
 * rescans, CatchUp only drains, and both collect the lost consumers under fLock but withdraw them
 * after letting it go. Connect is the step that creates a producer's port; Send, IsLinked and
 * Disconnect only look it up, and ProducerEnded deletes it. fLock also covers the encoder and the
 * last scheduled stamp, which one Send leaves for the next.
 */
#include "AlsaSequencer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <utility>

#include "AlsaConsumer.h"
#include "MidiLocalProducer.h"
#include "MidiMessage.h"
#include "MidiRegistry.h"
#include "OS.h"

namespace {

constexpr char kSequencerDevice[] = "/dev/snd/seq";
constexpr char kClientName[] = "Tamborix";
// Large enough for the messages the program sends; a longer system
// exclusive message leaves in several sequencer events.
constexpr size_t kEncoderBytes = 256;
constexpr unsigned int kConsumerCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

}   // namespace

AlsaSequencer::AlsaSequencer(MidiRegistry& registry)
    :
    fRegistry(registry)
{
    Open();
}

AlsaSequencer::~AlsaSequencer()
{
    if (fQueue >= 0)
        snd_seq_free_queue(fSeq.get(), fQueue);
    // Consumers that outlive the service must not call back into it.
    for (AlsaConsumer* consumer : fConsumers)
        consumer->MarkGone();
}

// Each failure costs only what depends on it: without the handle IsOpen() stays false, without the
// encoder Send returns early, and without a queue events go out directly.
void AlsaSequencer::Open()
{
    if (access(kSequencerDevice, F_OK) != 0)
        return;
    snd_seq_t* seq = nullptr;
    // Non-blocking mode also ends the loop in DrainAnnouncements: with no event pending the read
    // returns an error, where a blocking one would sleep while holding fLock.
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
        return;
    fSeq.reset(seq);
    snd_seq_set_client_name(seq, kClientName);
    fClient = snd_seq_client_id(seq);
    fAnnouncePort = snd_seq_create_simple_port(seq, "announcements",
        SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT, SND_SEQ_PORT_TYPE_APPLICATION);
    if (fAnnouncePort >= 0)
        snd_seq_connect_from(seq, fAnnouncePort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    snd_midi_event_t* encoder = nullptr;
    if (snd_midi_event_new(kEncoderBytes, &encoder) == 0)
        fEncoder.reset(encoder);
    StartQueue();
}

void AlsaSequencer::StartQueue()
{
    int queue = snd_seq_alloc_named_queue(fSeq.get(), kClientName);
    if (queue < 0)
        return;
    // Starting a queue only buffers an event, so the drain is needed to make it run before its
    // clock is read.
    if (snd_seq_start_queue(fSeq.get(), queue, nullptr) < 0 || snd_seq_drain_output(fSeq.get()) < 0) {
        snd_seq_free_queue(fSeq.get(), queue);
        return;
    }
    snd_seq_queue_status_t* status = nullptr;
    snd_seq_queue_status_alloca(&status);
    bigtime_t queueTime = 0;
    if (snd_seq_get_queue_status(fSeq.get(), queue, status) == 0) {
        const snd_seq_real_time_t* real = snd_seq_queue_status_get_real_time(status);
        queueTime = bigtime_t(real->tv_sec) * 1000000 + real->tv_nsec / 1000;
    }
    // Maps stamps to queue time: a queue at 2,500 µs when system_time() is 10,002,500 gives
    // 10,000,000, so stamp 10,500,000 falls at 500,000 on the queue. If the status could not be
    // read, the queue counts as just started.
    fQueueOffset = system_time() - queueTime;
    fQueue = queue;
}

void AlsaSequencer::Schedule(snd_seq_event_t& event, bigtime_t time)
{
    const bigtime_t now = system_time();
    const bool behindWaiting = fLastScheduled > now;
    // With now at 3,000 and fLastScheduled at 5,000, an event stamped 2,000 is queued for 5,000;
    // once now reaches 5,000 it would go directly.
    if (fQueue < 0 || (time <= now && !behindWaiting)) {
        snd_seq_ev_set_direct(&event);
        return;
    }
    const bigtime_t due = std::max(time, fLastScheduled);
    fLastScheduled = due;
    // A stamp from before the queue started would be negative and turn into a huge value in the
    // unsigned casts.
    const bigtime_t queueTime = std::max<bigtime_t>(0, due - fQueueOffset);
    snd_seq_real_time_t real;
    real.tv_sec = static_cast<unsigned int>(queueTime / 1000000);
    real.tv_nsec = static_cast<unsigned int>(queueTime % 1000000 * 1000);
    snd_seq_ev_schedule_real(&event, fQueue, 0, &real);
}

void AlsaSequencer::Refresh()
{
    if (!IsOpen())
        return;
    std::vector<AlsaConsumer*> gone;
    {
        std::lock_guard hold(fLock);
        // Departures go first: a client that left and returned under its old number is dropped
        // here, so the rescan no longer finds it and publishes a new consumer.
        gone = DrainAnnouncements();
        std::vector<AlsaConsumer*> vanished = Rescan();
        gone.insert(gone.end(), vanished.begin(), vanished.end());
    }
    Withdraw(gone);
}

void AlsaSequencer::CatchUp()
{
    if (!IsOpen())
        return;
    std::vector<AlsaConsumer*> gone;
    {
        std::lock_guard hold(fLock);
        gone = DrainAnnouncements();
    }
    Withdraw(gone);
}

status_t AlsaSequencer::Connect(const BMidiLocalProducer& producer, SystemConsumer& consumer)
{
    if (!IsOpen())
        return B_NO_INIT;
    // The cast is unchecked, so callers must pass a consumer that this service created.
    auto& target = static_cast<AlsaConsumer&>(consumer);
    std::lock_guard hold(fLock);
    int port = PortFor(producer);
    if (port < 0)
        return status_from_errno(-port);
    int result = snd_seq_connect_to(fSeq.get(), port, target.Client(), target.Port());
    // EBUSY means the subscription already exists, so connecting twice succeeds.
    if (result == 0 || result == -EBUSY)
        return B_OK;
    return status_from_errno(-result);
}

void AlsaSequencer::Disconnect(const BMidiLocalProducer& producer, SystemConsumer& consumer)
{
    if (!IsOpen())
        return;
    auto& target = static_cast<AlsaConsumer&>(consumer);
    std::lock_guard hold(fLock);
    int port = ExistingPort(producer);
    if (port >= 0)
        snd_seq_disconnect_to(fSeq.get(), port, target.Client(), target.Port());
}

bool AlsaSequencer::IsLinked(const BMidiLocalProducer& producer, const SystemConsumer& consumer)
{
    if (!IsOpen())
        return false;
    const auto& target = static_cast<const AlsaConsumer&>(consumer);
    std::lock_guard hold(fLock);
    int port = ExistingPort(producer);
    if (port < 0)
        return false;
    snd_seq_port_subscribe_t* subscription = nullptr;
    snd_seq_port_subscribe_alloca(&subscription);
    snd_seq_addr_t sender{static_cast<unsigned char>(fClient), static_cast<unsigned char>(port)};
    snd_seq_addr_t dest{static_cast<unsigned char>(target.Client()),
        static_cast<unsigned char>(target.Port())};
    snd_seq_port_subscribe_set_sender(subscription, &sender);
    snd_seq_port_subscribe_set_dest(subscription, &dest);
    // The sequencer is asked rather than a local record, so a subscription removed by another
    // program counts as unlinked.
    return snd_seq_get_port_subscription(fSeq.get(), subscription) == 0;
}

void AlsaSequencer::Send(const BMidiLocalProducer& producer, const MidiMessage& message)
{
    if (!IsOpen() || fEncoder == nullptr)
        return;
    std::lock_guard hold(fLock);
    int port = ExistingPort(producer);
    if (port < 0)
        return;
    // Each message is complete, so running status must not carry over.
    snd_midi_event_reset_encode(fEncoder.get());
    const unsigned char* bytes = message.Data();
    long left = static_cast<long>(message.Length());
    while (left > 0) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // Returns the bytes consumed, up to one finished event. A 600-byte system exclusive
        // message fills the 256-byte buffer twice and leaves as 256, 256 and 88 bytes, all with
        // the same stamp. Such an event points into the encoder's buffer, so it must go out before
        // the next encode.
        long used = snd_midi_event_encode(fEncoder.get(), bytes, left, &event);
        if (used <= 0)
            break;
        bytes += used;
        left -= used;
        if (event.type == SND_SEQ_EVENT_NONE)
            continue;
        snd_seq_ev_set_source(&event, port);
        snd_seq_ev_set_subs(&event);
        Schedule(event, message.Time());
        // Non-blocking: a full output pool drops the event instead of
        // stalling the sprayer.
        snd_seq_event_output_direct(fSeq.get(), &event);
    }
}

void AlsaSequencer::ProducerEnded(const BMidiLocalProducer& producer)
{
    if (!IsOpen())
        return;
    std::lock_guard hold(fLock);
    // Deleting the port ends its subscriptions, and erasing the entry keeps a later producer at
    // the same address from inheriting a dead port number.
    auto found = fPorts.find(&producer);
    if (found == fPorts.end())
        return;
    snd_seq_delete_simple_port(fSeq.get(), found->second);
    fPorts.erase(found);
}

int AlsaSequencer::PortFor(const BMidiLocalProducer& producer)
{
    int existing = ExistingPort(producer);
    if (existing >= 0)
        return existing;
    // Readable by the program's own subscriptions only: the producer is not
    // offered to other programs.
    int port = snd_seq_create_simple_port(fSeq.get(), producer.Name(), SND_SEQ_PORT_CAP_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // A failed creation is not remembered, so the next Connect tries again; the negative error
    // goes back to the caller.
    if (port >= 0)
        fPorts[&producer] = port;
    return port;
}

int AlsaSequencer::ExistingPort(const BMidiLocalProducer& producer) const
{
    auto found = fPorts.find(&producer);
    return found != fPorts.end() ? found->second : -1;
}

std::vector<AlsaConsumer*> AlsaSequencer::DrainAnnouncements()
{
    std::vector<AlsaConsumer*> gone;
    while (true) {
        snd_seq_event_t* event = nullptr;
        int result = snd_seq_event_input(fSeq.get(), &event);
        if (result == -ENOSPC)
            continue;   // overflow: the events lost are made up by the next rescan
        if (result < 0 || event == nullptr)
            break;
        // Matches leave fConsumers at once, so a port exit followed by its client's exit reports
        // the consumer a single time.
        std::vector<AlsaConsumer*> taken;
        if (event->type == SND_SEQ_EVENT_CLIENT_EXIT)
            taken = TakeMatching(event->data.addr.client, -1);
        else if (event->type == SND_SEQ_EVENT_PORT_EXIT)
            taken = TakeMatching(event->data.addr.client, event->data.addr.port);
        gone.insert(gone.end(), taken.begin(), taken.end());
    }
    return gone;
}

std::vector<AlsaConsumer*> AlsaSequencer::Rescan()
{
    snd_seq_client_info_t* clientInfo = nullptr;
    snd_seq_port_info_t* portInfo = nullptr;
    snd_seq_client_info_alloca(&clientInfo);
    snd_seq_port_info_alloca(&portInfo);

    std::set<std::pair<int, int>> present;
    // The queries return the next higher number, so -1 starts the walk at the first client, and
    // likewise for the ports below.
    snd_seq_client_info_set_client(clientInfo, -1);
    while (snd_seq_query_next_client(fSeq.get(), clientInfo) >= 0) {
        int client = snd_seq_client_info_get_client(clientInfo);
        if (client == fClient || client == SND_SEQ_CLIENT_SYSTEM)
            continue;
        std::string clientName = snd_seq_client_info_get_name(clientInfo);
        int index = 0;
        snd_seq_port_info_set_client(portInfo, client);
        snd_seq_port_info_set_port(portInfo, -1);
        while (snd_seq_query_next_port(fSeq.get(), portInfo) >= 0) {
            unsigned int caps = snd_seq_port_info_get_capability(portInfo);
            if ((caps & kConsumerCaps) != kConsumerCaps || (caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
                continue;
            int port = snd_seq_port_info_get_port(portInfo);
            present.insert({client, port});
            if (Find(client, port) == nullptr) {
                // index counts the eligible ports, known ones included: client "Synth" with ports
                // "In A" and "In B" yields "Synth" and "Synth:In B".
                std::string name = index == 0
                    ? clientName
                    : clientName + ":" + snd_seq_port_info_get_name(portInfo);
                auto* consumer = new AlsaConsumer(name.c_str(), *this, client, port);
                fConsumers.push_back(consumer);
                fRegistry.Publish(consumer);
            }
            index++;
        }
    }

    std::vector<AlsaConsumer*> gone;
    // Whatever the scan did not see has vanished, including clients whose exit event was lost to
    // an overflow. A partition keeps those pointers intact at the tail for copying, which
    // remove_if would not guarantee.
    auto vanished = std::stable_partition(fConsumers.begin(), fConsumers.end(),
        [&present](AlsaConsumer* consumer) {
            return present.count({consumer->Client(), consumer->Port()}) > 0;
        });
    gone.assign(vanished, fConsumers.end());
    fConsumers.erase(vanished, fConsumers.end());
    return gone;
}

std::vector<AlsaConsumer*> AlsaSequencer::TakeMatching(int client, int port)
{
    auto matches = [client, port](AlsaConsumer* consumer) {
        return consumer->Client() == client && (port < 0 || consumer->Port() == port);
    };
    std::vector<AlsaConsumer*> taken;
    std::copy_if(fConsumers.begin(), fConsumers.end(), std::back_inserter(taken), matches);
    fConsumers.erase(std::remove_if(fConsumers.begin(), fConsumers.end(), matches),
        fConsumers.end());
    return taken;
}

AlsaConsumer* AlsaSequencer::Find(int client, int port) const
{
    auto found = std::find_if(fConsumers.begin(), fConsumers.end(),
        [client, port](AlsaConsumer* consumer) {
            return consumer->Client() == client && consumer->Port() == port;
        });
    return found != fConsumers.end() ? *found : nullptr;
}

// By now the consumers are out of fConsumers, so no pointer stays behind here if the registry
// drops its reference.
void AlsaSequencer::Withdraw(const std::vector<AlsaConsumer*>& gone)
{
    for (AlsaConsumer* consumer : gone)
        fRegistry.Withdraw(consumer);
}
