#pragma once
// One instrument row of the song: a General MIDI percussion key, a velocity
// and the step values of all twelve parts.
//
// A row record is a message with "key" (int8), "velocity" (int8) and "note"
// (int8) values in index order: 3072 of them for a full row, 256 for the
// one-part record a row view is built from. Its code is kMsgNewRow when it is
// handed to the pattern.

#include <array>

#include <Message.h>
#include <SupportDefs.h>

inline constexpr int32 kPartCount = 12;
inline constexpr int32 kStepsPerPart = 256;
inline constexpr int32 kNotesPerRow = kPartCount * kStepsPerPart;

// Step values; playback ignores any other value.
inline constexpr int8 kStepEmpty = 0;
inline constexpr int8 kStepNoteOn = 1;
inline constexpr int8 kStepNoteOff = 2;

class PatternRow {
public:
    PatternRow() = default;   // zeroed
    // Loads the record when one is given, else starts zeroed.
    explicit PatternRow(const BMessage* record);

    void Init();
    // Missing or mistyped fields leave zeros; a short "note" array fills
    // the indices it has from 0 upward.
    void LoadFromMessage(const BMessage& record);
    // Adds the full record (3072 steps) to `record`.
    void SaveToMessage(BMessage& record) const;
    // Adds the one-part record of `part` (the part the Pattern window shows,
    // Pattern::fActivePart); a part number outside 0..11 gives empty steps.
    void SavePartToMessage(BMessage& record, int32 part) const;

    int8 fKey = 0;
    int8 fVelocity = 0;
    // Step s of part p is at p * kStepsPerPart + s, which is also the value
    // of the play cursor at that step.
    std::array<int8, kNotesPerRow> fNotes{};
};
