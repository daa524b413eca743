#pragma once
// FluidSynth on a test's private JACK server, standing in for the
// synthesizer: its JACK client (MIDI input and audio outputs alike) has the
// given name, "Klangwerk" unless told otherwise. General MIDI sounds come
// from the TimGM6mb sound font; reverb and chorus are off so that every hit
// ends cleanly. Stopped when the object goes, also when the test fails.

#include <memory>
#include <string>

#include "ChildProcess.h"
#include "TempDirectory.h"

class PrivateJack;

class PrivateSynth {
public:
    static constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    explicit PrivateSynth(const PrivateJack& jack, std::string clientName = "Klangwerk");
    ~PrivateSynth();
    PrivateSynth(const PrivateSynth&) = delete;
    PrivateSynth& operator=(const PrivateSynth&) = delete;

    static bool IsInstalled();

    // True once its MIDI input and audio outputs exist.
    bool IsReady() const { return fReady; }
    std::string Log() const;
    pid_t Pid() const;
    std::string MidiPort() const { return fClientName + ":midi_00"; }
    std::string LeftPort() const { return fClientName + ":left"; }
    void Stop();

private:
    TempDirectory fDirectory;
    std::string fClientName;
    std::unique_ptr<ChildProcess> fSynth;
    bool fReady = false;
};
