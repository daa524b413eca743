#pragma once
// What the user set for the synthesizer, kept in the file
// "Klangwerk_settings" of the user's settings folder (beside Tamborix's
// preferences) from one run to the next. A missing or damaged file gives
// the defaults; values out of range are brought into it.

#include <string>

#include "SupportDefs.h"

struct KlangwerkSettings {
    static constexpr float kMinGain = 0.0f;
    static constexpr float kMaxGain = 2.0f;
    static constexpr int32 kMinPolyphony = 16;
    static constexpr int32 kMaxPolyphony = 512;

    std::string soundFont = DefaultSoundFont();
    float gain = 0.6f;
    bool reverb = true;
    bool chorus = false;
    int32 polyphony = 128;

    // A larger General MIDI set where the system has one (FluidR3_GM), else
    // the small one Debian installs by default (TimGM6mb).
    static std::string DefaultSoundFont();

    void Load();
    status_t Save() const;
    [[nodiscard]] static status_t SettingsPath(std::string* path, bool createFolder);
};
