/*
 * Ties each FluidSynth object to its delete function through unique_ptr, which skips the call for
 * a null handle.
 */
#pragma once
// Owning handles for FluidSynth's objects.

#include <fluidsynth.h>

#include <memory>

struct FluidSettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct FluidSynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
// The driver's thread renders from the synth, so it must go before the synth, and the synth before
// its settings. Members declared as settings, synth, driver are destroyed in that order.
struct FluidAudioDriverDeleter {
    void operator()(fluid_audio_driver_t* driver) const { delete_fluid_audio_driver(driver); }
};
struct FluidMidiDriverDeleter {
    void operator()(fluid_midi_driver_t* driver) const { delete_fluid_midi_driver(driver); }
};

using FluidSettingsPtr = std::unique_ptr<fluid_settings_t, FluidSettingsDeleter>;
using FluidSynthPtr = std::unique_ptr<fluid_synth_t, FluidSynthDeleter>;
using FluidAudioDriverPtr = std::unique_ptr<fluid_audio_driver_t, FluidAudioDriverDeleter>;
using FluidMidiDriverPtr = std::unique_ptr<fluid_midi_driver_t, FluidMidiDriverDeleter>;
