#pragma once
// A row that plays on every step (the bass drum at velocity 100), for the
// benchmarks that time the song's steps. The caller holds the song's lock.

#include <algorithm>

#include <Message.h>

#include "MessageCodes.h"
#include "PatternRow.h"
#include "Song.h"

inline void add_steady_row(Song* song)
{
    PatternRow row;
    row.fKey = 36;
    row.fVelocity = 100;
    std::fill(row.fNotes.begin(), row.fNotes.end(), kStepNoteOn);
    BMessage record(kMsgNewRow);
    row.SaveToMessage(record);
    song->fPattern->AddPatternRow(record, -1);
}
