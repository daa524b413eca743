#pragma once
// The messages between Klangwerk's settings window and its application.

#include "SupportDefs.h"

enum : uint32 {
    kMsgOpenSettings = 'Sett',          // from Tamborix: show the settings window
    kMsgChooseSoundFont = 'KwCh',       // "Choose..." button: show the file panel
    kMsgSoundFontChosen = 'KwFo',       // the file panel's choice: "refs"
    kMsgLoadSoundFont = 'KwLd',         // to the application: "path" string
    kMsgGain = 'KwGn',                  // knob: "be:value" int32, gain x 100
    kMsgReverb = 'KwRv',                // button: toggles; to the application "on" bool
    kMsgChorus = 'KwCo',                // button: toggles; to the application "on" bool
    kMsgPolyphony = 'KwPo',             // knob: "be:value" int32 voices
    kMsgLightTick = 'KwLt',             // the window's light timer
    kMsgQuitSynthesizer = 'KwQt',       // "Quit Klangwerk" button
};
