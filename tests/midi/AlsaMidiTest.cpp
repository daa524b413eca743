// The MIDI kit on the ALSA sequencer, with a sequencer client of the test
// standing in for the synthesizer. Machines without a sequencer (no
// /dev/snd/seq, as in many containers) skip it.

#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <OS.h>

#include "MIDIProducer.h"
#include "MidiTestSupport.h"
#include "RecordingConsumer.h"
#include "SynthLink.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kBound = 10s;
constexpr auto kCheckInterval = 100ms;

struct SeqCloser {
    void operator()(snd_seq_t* seq) const { snd_seq_close(seq); }
};
using SeqPtr = std::unique_ptr<snd_seq_t, SeqCloser>;

// A sequencer client with one writable port, as a synthesizer offers it.
SeqPtr open_synth_client(const char* name)
{
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, 0) < 0)
        return nullptr;
    SeqPtr client(seq);
    snd_seq_set_client_name(seq, name);
    if (snd_seq_create_simple_port(seq, "synth input",
            SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION) < 0)
        return nullptr;
    return client;
}

// The next note event the client gets, or an event of type NONE at the bound.
snd_seq_event_t next_note(snd_seq_t* seq)
{
    snd_seq_event_t none;
    snd_seq_ev_clear(&none);
    none.type = SND_SEQ_EVENT_NONE;
    auto deadline = std::chrono::steady_clock::now() + kBound;
    while (std::chrono::steady_clock::now() < deadline) {
        if (snd_seq_event_input_pending(seq, 1) == 0) {
            int count = snd_seq_poll_descriptors_count(seq, POLLIN);
            std::vector<pollfd> fds(count);
            snd_seq_poll_descriptors(seq, fds.data(), count, POLLIN);
            poll(fds.data(), fds.size(), 100);
            continue;
        }
        snd_seq_event_t* event = nullptr;
        if (snd_seq_event_input(seq, &event) < 0 || event == nullptr)
            continue;
        if (event->type == SND_SEQ_EVENT_NOTEON || event->type == SND_SEQ_EVENT_NOTEOFF)
            return *event;
    }
    return none;
}

TEST(AlsaMidiTest, ASequencerClientNamedKlangwerkIsLinkedAndGetsTheNotes)
{
    if (access("/dev/snd/seq", F_OK) != 0)
        GTEST_SKIP() << "the ALSA sequencer is absent on this machine (no /dev/snd/seq)";
    NoJackServer noJack;
    SeqPtr synth = open_synth_client("Klangwerk");
    ASSERT_NE(synth, nullptr);
    EndpointRef<MIDIProducer> producer(new MIDIProducer);

    auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!FindKlangwerk(producer.get()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kCheckInterval);
    ASSERT_NE(producer->Consumer(), nullptr);
    EXPECT_STREQ(producer->Consumer()->Name(), "Klangwerk");
    EXPECT_TRUE(producer->Consumer()->IsRemote());

    producer->SprayNoteOn(10, 36, 100, system_time());
    producer->SprayNoteOff(10, 36, 0, system_time());
    snd_seq_event_t on = next_note(synth.get());
    ASSERT_EQ(on.type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(on.data.note.channel, 9);
    EXPECT_EQ(on.data.note.note, 36);
    EXPECT_EQ(on.data.note.velocity, 100);
    snd_seq_event_t off = next_note(synth.get());
    ASSERT_EQ(off.type, SND_SEQ_EVENT_NOTEOFF);
    EXPECT_EQ(off.data.note.note, 36);

    EndpointRef<BMidiConsumer> consumer(producer->Consumer());
    consumer->Acquire();
    synth.reset();   // the synthesizer quits
    deadline = std::chrono::steady_clock::now() + kBound;
    while (consumer->IsValid() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kCheckInterval);
    EXPECT_FALSE(consumer->IsValid());
    EXPECT_FALSE(FindKlangwerk(producer.get()));
}

TEST(AlsaMidiTest, AStampedNoteArrivesAtItsStampAndALateOneAtOnce)
{
    if (access("/dev/snd/seq", F_OK) != 0)
        GTEST_SKIP() << "the ALSA sequencer is absent on this machine (no /dev/snd/seq)";
    NoJackServer noJack;
    SeqPtr synth = open_synth_client("Klangwerk");
    ASSERT_NE(synth, nullptr);
    EndpointRef<MIDIProducer> producer(new MIDIProducer);
    auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!FindKlangwerk(producer.get()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kCheckInterval);
    ASSERT_NE(producer->Consumer(), nullptr);

    // Late: goes at once. Then one 200 ms ahead: the queue holds it.
    bigtime_t sent = system_time();
    producer->SprayNoteOn(10, 36, 100, sent - 100000);
    ASSERT_EQ(next_note(synth.get()).type, SND_SEQ_EVENT_NOTEON);
    EXPECT_LT(system_time() - sent, 100000);

    bigtime_t due = system_time() + 200000;
    producer->SprayNoteOn(10, 38, 100, due);
    snd_seq_event_t ahead = next_note(synth.get());
    bigtime_t arrived = system_time();
    ASSERT_EQ(ahead.type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(ahead.data.note.note, 38);
    // Not before its stamp (a millisecond for the clocks' rounding).
    EXPECT_GE(arrived, due - 1000);
}

}   // namespace
