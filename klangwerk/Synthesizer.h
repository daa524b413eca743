#pragma once
// Klangwerk's sound: a FluidSynth synthesizer (General MIDI, channel 10 the
// drums) with its MIDI inputs and its audio output.
//
// When a JACK server runs, the JACK client "Klangwerk" carries both its
// MIDI input port and its audio ports, which are connected to the system's
// playback ports; otherwise the audio goes to the desktop's sound server or
// to ALSA, whichever opens. The ALSA sequencer gets an input "Klangwerk"
// whenever the machine has a sequencer. Without any sound device the
// synthesizer still runs and takes notes; the status says there is no
// output.
//
// Starting and loading a soundfont take time, so they run in a worker
// thread of the synthesizer's own, never in the audio thread nor in the
// caller's; their outcome is posted to the listener (kMsgStatusChanged,
// kMsgSoundFontLoaded). The other operations may be called from any
// thread at any time.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "FluidHandles.h"
#include "KlangwerkSettings.h"

class AlsaMidiInput;
class BLooper;

class Synthesizer {
public:
    // The name of the synthesizer's MIDI inputs and of its JACK client.
    static constexpr char kName[] = "Klangwerk";
    static constexpr int kDrumChannel = 9;   // channel 10 on the wire

    struct Status {
        bool started = false;
        bool hasOutput = false;
        std::string output;       // which output plays, or why none does
        std::string midiInputs;   // the inputs that take notes
        std::string soundFont;    // the soundfont in use ("" while none)
    };

    // Posts its news to the listener, which must outlive it.
    explicit Synthesizer(BLooper* listener);
    // Silences channel 10, then closes the inputs and the output.
    ~Synthesizer();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    void Start(const KlangwerkSettings& settings);
    // Loads another soundfont; the one in use stays when it cannot be
    // loaded. The answer has "path" (string), "loaded" (bool) and, when
    // not loaded, "reason" (string).
    void LoadSoundFont(const std::string& path);

    void SetGain(float gain);
    void SetReverb(bool on);
    void SetChorus(bool on);
    void SetPolyphony(int32 voices);
    void AllNotesOff();

    Status CurrentStatus() const;
    // Note-ons received since the start, from every input.
    uint32 NotesReceived() const { return fNotes.load(std::memory_order_relaxed); }

    static constexpr uint32 kMsgStatusChanged = 'KwSt';
    static constexpr uint32 kMsgSoundFontLoaded = 'KwSf';

private:
    void Post(std::function<void()> job);
    void RunJobs();
    void StartNow(KlangwerkSettings settings);
    bool LoadNow(const std::string& path, std::string* reason);
    void OpenOutput();
    void OpenMidiInputs();
    void PostStatus();
    void HandleBytes(uint8 status, uint8 data1, uint8 data2);
    static int HandleMidiEvent(void* data, fluid_midi_event_t* event);

    BLooper* fListener;

    // Made and ended by the worker; read by the others once started.
    FluidSettingsPtr fSettings;
    FluidSynthPtr fSynth;
    FluidAudioDriverPtr fAudio;
    FluidMidiDriverPtr fJackMidi;
    std::unique_ptr<AlsaMidiInput> fAlsaMidi;
    std::atomic<fluid_synth_t*> fLive{nullptr};
    int fFontId = -1;

    mutable std::mutex fStatusLock;
    Status fStatus;
    std::atomic<uint32> fNotes{0};

    std::mutex fJobLock;
    std::condition_variable fJobsChanged;
    std::deque<std::function<void()>> fJobs;
    bool fQuit = false;
    std::thread fWorker;
};
