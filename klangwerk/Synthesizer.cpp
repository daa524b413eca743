/*
 * Builds a FluidSynth synthesizer with its output and inputs on one worker thread and plays
 * incoming MIDI on the inputs' own threads. Start and LoadSoundFont queue jobs that run one at a
 * time in the order given, so a load asked for after Start finds the start finished. fLive is the
 * gate for other threads: null until the soundfont and the output have been tried, and null again
 * at the end. fStatus is shared under fStatusLock, and the listener is told by message to read it
 * anew.
 */
#include "Synthesizer.h"

#include <cstdio>
#include <cstdlib>

#include "AlsaMidiInput.h"
#include "Looper.h"
#include "Message.h"

namespace {

struct OutputChoice {
    const char* driver;
    const char* description;
};

// In the order they are tried: JACK when a server runs, then the desktop's
// sound server, then the sound card itself.
constexpr OutputChoice kOutputs[] = {
    {"jack", "JACK: Klangwerk, to the system playback ports"},
    {"pulseaudio", "Desktop sound server (PulseAudio or PipeWire)"},
    {"alsa", "ALSA: the default sound device"},
};

constexpr char kNoOutput[] = "None: no sound device could be opened";

}   // namespace

Synthesizer::Synthesizer(BLooper* listener)
    : fListener(listener)
{
    // A missing JACK server is not to be started on the user's behalf.
    setenv("JACK_NO_START_SERVER", "1", 1);
    fWorker = std::thread([this] { RunJobs(); });
}

Synthesizer::~Synthesizer()
{
    {
        std::lock_guard<std::mutex> hold(fJobLock);
        fQuit = true;
        // Jobs still waiting are dropped without an answer. One already running is finished before
        // join returns, so this can wait for a soundfont to load.
        fJobs.clear();
    }
    fJobsChanged.notify_all();
    fWorker.join();
    AllNotesOff();
    // AllNotesOff needs fLive, so it is cleared only now; from here on HandleBytes ignores what
    // the ALSA input still brings.
    fLive = nullptr;
    // The drivers call into the synth, and the synth was made from the settings, so they are taken
    // down in that order.
    fAlsaMidi.reset();
    fJackMidi.reset();
    fAudio.reset();
    fSynth.reset();
    fSettings.reset();
}

void Synthesizer::Post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold(fJobLock);
        if (fQuit)
            return;
        fJobs.push_back(std::move(job));
    }
    fJobsChanged.notify_one();
}

void Synthesizer::RunJobs()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold(fJobLock);
            fJobsChanged.wait(hold, [this] { return fQuit || !fJobs.empty(); });
            if (fQuit)
                return;
            job = std::move(fJobs.front());
            fJobs.pop_front();
        }
        // Run without the lock, so that Post does not block during a slow load.
        job();
    }
}

// #pragma mark - Starting

void Synthesizer::Start(const KlangwerkSettings& settings)
{
    Post([this, settings] { StartNow(settings); });
}

void Synthesizer::StartNow(KlangwerkSettings settings)
{
    fSettings.reset(new_fluid_settings());
    fluid_settings_t* s = fSettings.get();
    // The synth reads these values when it is made, so they have to be set before new_fluid_synth.
    fluid_settings_setnum(s, "synth.gain", settings.gain);
    fluid_settings_setint(s, "synth.polyphony", settings.polyphony);
    fluid_settings_setint(s, "synth.reverb.active", settings.reverb ? 1 : 0);
    fluid_settings_setint(s, "synth.chorus.active", settings.chorus ? 1 : 0);
    fluid_settings_setstr(s, "audio.jack.id", kName);
    fluid_settings_setint(s, "audio.jack.autoconnect", 1);
    fluid_settings_setint(s, "audio.jack.multi", 0);
    fluid_settings_setstr(s, "midi.jack.id", kName);
    fSynth.reset(new_fluid_synth(s));
    if (!fSynth) {
        std::lock_guard<std::mutex> hold(fStatusLock);
        // A failed start counts as started too, so that the window replaces "Starting..." with the
        // reason.
        fStatus.started = true;
        fStatus.output = "None: the synthesizer could not be made";
        PostStatus();
        return;
    }

    // The sounds come first, so that the inputs appear once notes sound.
    std::string reason;
    // If the font fails, the default is tried once, unless it is the same path. If that fails too,
    // the start goes on without a font and the status keeps an empty soundFont.
    if (!LoadNow(settings.soundFont, &reason)) {
        std::string fallback = KlangwerkSettings::DefaultSoundFont();
        fprintf(stderr, "Klangwerk: the soundfont %s %s\n", settings.soundFont.c_str(),
            reason.c_str());
        if (fallback != settings.soundFont)
            LoadNow(fallback, &reason);
    }
    OpenOutput();
    // Set before the inputs open, since HandleBytes drops events while it is null.
    fLive = fSynth.get();
    OpenMidiInputs();
    Status status;
    {
        std::lock_guard<std::mutex> hold(fStatusLock);
        fStatus.started = true;
        status = fStatus;
    }
    fprintf(stderr, "Klangwerk: started; sound: %s; MIDI: %s\n", status.output.c_str(),
        status.midiInputs.c_str());
    PostStatus();
}

void Synthesizer::OpenOutput()
{
    for (const OutputChoice& choice : kOutputs) {
        // The last driver tried stays in the settings, where OpenMidiInputs reads it to learn
        // whether the audio went to JACK.
        fluid_settings_setstr(fSettings.get(), "audio.driver", choice.driver);
        fAudio.reset(new_fluid_audio_driver(fSettings.get(), fSynth.get()));
        if (fAudio) {
            std::lock_guard<std::mutex> hold(fStatusLock);
            fStatus.hasOutput = true;
            fStatus.output = choice.description;
            return;
        }
    }
    std::lock_guard<std::mutex> hold(fStatusLock);
    fStatus.hasOutput = false;
    fStatus.output = kNoOutput;
    fprintf(stderr, "Klangwerk: no audio output: no sound device could be opened\n");
}

void Synthesizer::OpenMidiInputs()
{
    std::string inputs;
    // The JACK input joins the audio's client "Klangwerk" when the audio
    // goes to JACK; without a server there is no JACK input either.
    char* driver = nullptr;
    // This hands over an allocated copy, which has to be released with fluid_free.
    fluid_settings_dupstr(fSettings.get(), "audio.driver", &driver);
    bool onJack = fAudio && driver != nullptr && std::string(driver) == "jack";
    fluid_free(driver);
    if (onJack) {
        fluid_settings_setstr(fSettings.get(), "midi.driver", "jack");
        fJackMidi.reset(new_fluid_midi_driver(fSettings.get(), HandleMidiEvent, this));
        if (fJackMidi)
            inputs = "JACK: Klangwerk:midi_00";
    }
    // The callback works without fAlsaMidi, which is set only once Open has succeeded; otherwise
    // the object is deleted at the end of this method.
    auto alsa = std::make_unique<AlsaMidiInput>(
        [this](uint8 status, uint8 data1, uint8 data2) { HandleBytes(status, data1, data2); });
    if (alsa->Open(kName) == B_OK) {
        if (!inputs.empty())
            inputs += "\n";
        inputs += "ALSA sequencer: Klangwerk (" + alsa->Address() + ")";
        fAlsaMidi = std::move(alsa);
    }
    std::lock_guard<std::mutex> hold(fStatusLock);
    fStatus.midiInputs = inputs.empty() ? "None: no MIDI service runs" : inputs;
}

// #pragma mark - Soundfonts

void Synthesizer::LoadSoundFont(const std::string& path)
{
    Post([this, path] {
        std::string reason;
        // fSynth is null when no start has run or when new_fluid_synth failed.
        bool loaded = fSynth && LoadNow(path, &reason);
        if (!fSynth)
            reason = "cannot be loaded: the synthesizer does not run";
        BMessage answer(kMsgSoundFontLoaded);
        answer.AddString("path", path.c_str());
        answer.AddBool("loaded", loaded);
        if (!loaded)
            answer.AddString("reason", reason.c_str());
        fListener->PostMessage(&answer);
        PostStatus();
    });
}

// In the worker thread. The old soundfont goes only once the new one is in.
bool Synthesizer::LoadNow(const std::string& path, std::string* reason)
{
    if (fluid_is_soundfont(path.c_str()) == 0) {
        *reason = "is not a SoundFont file";
        return false;
    }
    // The 1 makes the channels look up their presets again, so that they take them from the new
    // font.
    int id = fluid_synth_sfload(fSynth.get(), path.c_str(), 1);
    if (id == FLUID_FAILED) {
        *reason = "could not be read";
        return false;
    }
    if (fFontId >= 0)
        fluid_synth_sfunload(fSynth.get(), fFontId, 1);
    fFontId = id;
    // Locked only for the assignment, so CurrentStatus does not wait while a font is being read.
    std::lock_guard<std::mutex> hold(fStatusLock);
    fStatus.soundFont = path;
    return true;
}

// #pragma mark - Controls

void Synthesizer::SetGain(float gain)
{
    // Like the setters below, this does nothing while fLive is null.
    if (fluid_synth_t* synth = fLive.load())
        fluid_synth_set_gain(synth, gain);
}

void Synthesizer::SetReverb(bool on)
{
    // The -1 applies the switch to all effects groups.
    if (fluid_synth_t* synth = fLive.load())
        fluid_synth_reverb_on(synth, -1, on ? 1 : 0);
}

void Synthesizer::SetChorus(bool on)
{
    if (fluid_synth_t* synth = fLive.load())
        fluid_synth_chorus_on(synth, -1, on ? 1 : 0);
}

void Synthesizer::SetPolyphony(int32 voices)
{
    if (fluid_synth_t* synth = fLive.load())
        fluid_synth_set_polyphony(synth, voices);
}

void Synthesizer::AllNotesOff()
{
    if (fluid_synth_t* synth = fLive.load())
        fluid_synth_all_notes_off(synth, kDrumChannel);
}

Synthesizer::Status Synthesizer::CurrentStatus() const
{
    std::lock_guard<std::mutex> hold(fStatusLock);
    return fStatus;
}

void Synthesizer::PostStatus()
{
    fListener->PostMessage(kMsgStatusChanged);
}

// #pragma mark - MIDI

// From JACK's process thread: count, then play.
int Synthesizer::HandleMidiEvent(void* data, fluid_midi_event_t* event)
{
    auto* self = static_cast<Synthesizer*>(data);
    // In MIDI a note-on with velocity 0 means note-off, so it is not counted.
    if (fluid_midi_event_get_type(event) == 0x90 && fluid_midi_event_get_velocity(event) > 0)
        self->fNotes.fetch_add(1, std::memory_order_relaxed);
    // fSynth can be used directly here: the JACK driver is made after it and closed before it.
    return fluid_synth_handle_midi_event(self->fSynth.get(), event);
}

// From the ALSA input's thread.
void Synthesizer::HandleBytes(uint8 status, uint8 data1, uint8 data2)
{
    fluid_synth_t* synth = fLive.load();
    if (synth == nullptr)
        return;
    // The low four bits are the channel, the high four the kind of message: 0x99 is a note-on for
    // channel 9, the drums.
    int channel = status & 0x0f;
    switch (status & 0xf0) {
        case 0x90:
            if (data2 > 0) {
                fNotes.fetch_add(1, std::memory_order_relaxed);
                fluid_synth_noteon(synth, channel, data1, data2);
            } else {
                fluid_synth_noteoff(synth, channel, data1);
            }
            break;
        case 0x80:
            fluid_synth_noteoff(synth, channel, data1);
            break;
        case 0xa0:
            fluid_synth_key_pressure(synth, channel, data1, data2);
            break;
        case 0xb0:
            fluid_synth_cc(synth, channel, data1, data2);
            break;
        case 0xc0:
            fluid_synth_program_change(synth, channel, data1);
            break;
        case 0xd0:
            fluid_synth_channel_pressure(synth, channel, data1);
            break;
        case 0xe0:
            // Two 7-bit halves, the low one first, make a value from 0 to 16383: 0x00 and 0x40
            // give 8192, the centre.
            fluid_synth_pitch_bend(synth, channel, data1 | (data2 << 7));
            break;
        // System messages, 0xf0 and above, belong to no channel and are ignored.
        default:
            break;
    }
}
