/*
 * Receives sequencer events on a thread of its own and turns them into MIDI bytes for the
 * listener. Open sets up the sequencer port and a wake pipe before it starts Run, which sleeps in
 * poll and passes each event to Deliver. The destructor sets the quit flag and writes to the pipe
 * to end that sleep. The listener is called on the reader thread, so whatever it shares with other
 * threads needs its own protection.
 */
#include "AlsaMidiInput.h"

#include <poll.h>
#include <unistd.h>

#include <vector>

AlsaMidiInput::AlsaMidiInput(Listener listener)
    : fListener(std::move(listener))
{
}

AlsaMidiInput::~AlsaMidiInput()
{
    if (fThread.joinable()) {
        // Set before the wake byte is written, so the thread finds the flag when poll returns.
        fQuit = true;
        char wake = 1;
        (void)!write(fWake[1], &wake, 1);
        // The thread uses the pipe and the sequencer, so it must have ended before either is
        // closed.
        fThread.join();
    }
    for (int fd : fWake) {
        if (fd >= 0)
            close(fd);
    }
}

status_t AlsaMidiInput::Open(const char* name)
{
    snd_seq_t* seq = nullptr;
    // Non-blocking mode lets the read loop in Run end when the queue is empty, instead of waiting
    // where the pipe cannot wake it.
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0)
        return B_ERROR;
    fSeq.reset(seq);
    snd_seq_set_client_name(seq, name);
    fPort = snd_seq_create_simple_port(seq, name,
        SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SYNTHESIZER
            | SND_SEQ_PORT_TYPE_APPLICATION);
    if (fPort < 0 || pipe(fWake) != 0) {
        fSeq.reset();
        return B_ERROR;
    }
    fClient = snd_seq_client_id(seq);
    // Comes last because Run reads fSeq and fWake at once.
    fThread = std::thread([this] { Run(); });
    return B_OK;
}

std::string AlsaMidiInput::Address() const
{
    return std::to_string(fClient) + ":" + std::to_string(fPort);
}

void AlsaMidiInput::Run()
{
    snd_seq_t* seq = fSeq.get();
    int count = snd_seq_poll_descriptors_count(seq, POLLIN);
    // One entry more than ALSA needs, for the wake pipe.
    std::vector<pollfd> fds(static_cast<size_t>(count) + 1);
    snd_seq_poll_descriptors(seq, fds.data(), static_cast<unsigned>(count), POLLIN);
    fds.back() = {fWake[0], POLLIN, 0};
    while (!fQuit) {
        // A signal can interrupt poll; the loop then checks the flag and waits again.
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        snd_seq_event_t* event = nullptr;
        while (!fQuit && snd_seq_event_input(seq, &event) >= 0 && event != nullptr)
            Deliver(*event);
    }
}

void AlsaMidiInput::Deliver(const snd_seq_event_t& event)
{
    const snd_seq_ev_note_t& note = event.data.note;
    const snd_seq_ev_ctrl_t& control = event.data.control;
    auto channel = [](unsigned char c) { return static_cast<uint8>(c & 0x0f); };
    switch (event.type) {
        case SND_SEQ_EVENT_NOTEON:
            fListener(0x90 | channel(note.channel), note.note, note.velocity);
            break;
        case SND_SEQ_EVENT_NOTEOFF:
            fListener(0x80 | channel(note.channel), note.note, note.velocity);
            break;
        case SND_SEQ_EVENT_KEYPRESS:
            fListener(0xa0 | channel(note.channel), note.note, note.velocity);
            break;
        case SND_SEQ_EVENT_CONTROLLER:
            fListener(0xb0 | channel(control.channel), static_cast<uint8>(control.param & 0x7f),
                static_cast<uint8>(control.value & 0x7f));
            break;
        case SND_SEQ_EVENT_PGMCHANGE:
            fListener(0xc0 | channel(control.channel), static_cast<uint8>(control.value & 0x7f), 0);
            break;
        case SND_SEQ_EVENT_CHANPRESS:
            fListener(0xd0 | channel(control.channel), static_cast<uint8>(control.value & 0x7f), 0);
            break;
        case SND_SEQ_EVENT_PITCHBEND: {
            // ALSA's bend is centred on 0, MIDI's on 8192. The sum is split into 7-bit halves, low
            // first: a bend of 0 becomes 8192, sent as 0 and 64.
            int value = control.value + 8192;
            fListener(0xe0 | channel(control.channel), static_cast<uint8>(value & 0x7f),
                static_cast<uint8>((value >> 7) & 0x7f));
            break;
        }
        default:
            break;
    }
}
