#include "PrivateSynth.h"

#include <unistd.h>

#include <utility>

#include "PrivateJack.h"

namespace {

constexpr char kFluidSynth[] = "/usr/bin/fluidsynth";
// Loading the sound font and joining the server take a moment; the bound
// leaves room for a machine busy with a parallel test run.
constexpr int kStartTimeoutMs = 20000;
// Loud enough that a drum's attack stands far above the noise floor, low
// enough that a kick and a snare together do not clip.
constexpr char kGain[] = "0.6";

}   // namespace

PrivateSynth::PrivateSynth(const PrivateJack& jack, std::string clientName)
    :
    fClientName(std::move(clientName))
{
    if (!fDirectory.IsValid() || !IsInstalled() || !jack.IsReady())
        return;
    const std::string& server = jack.ServerName();
    // Without -i fluidsynth reads its shell from standard input, which is
    // held open: it runs until Stop closes it. (-s would open a TCP port.)
    fSynth = std::make_unique<ChildProcess>(std::vector<std::string>{kFluidSynth,
        "-a", "jack", "-m", "jack", "-R", "0", "-C", "0", "-g", kGain,
        "-r", std::to_string(PrivateJack::kSampleRate),
        "-o", "midi.jack.id=" + fClientName, "-o", "audio.jack.id=" + fClientName,
        "-o", "midi.jack.server=" + server, "-o", "audio.jack.server=" + server,
        "-o", "synth.lock-memory=0", kSoundFont},
        fDirectory / "fluidsynth.log", ChildProcess::Input::kHeldOpen,
        ChildProcess::Lifetime::kEndsWithCaller);
    fReady = fSynth->Started()
        && jack.WaitForPorts({MidiPort(), LeftPort(), fClientName + ":right"}, kStartTimeoutMs)
        && fSynth->IsRunning();
}

PrivateSynth::~PrivateSynth()
{
    Stop();
}

bool PrivateSynth::IsInstalled()
{
    return access(kFluidSynth, X_OK) == 0 && access(kSoundFont, R_OK) == 0;
}

std::string PrivateSynth::Log() const
{
    return fSynth != nullptr ? fSynth->Log() : "fluidsynth was not started";
}

pid_t PrivateSynth::Pid() const
{
    return fSynth != nullptr ? fSynth->Pid() : -1;
}

void PrivateSynth::Stop()
{
    if (fSynth != nullptr)
        fSynth->Stop();
    fReady = false;
}
