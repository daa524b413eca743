/*
 * Copies a song's fields and its pattern's rows into plain values with a memberwise ==, so a test
 * can take one state before an operation and one after, then compare them in a single step.
 */
#pragma once
// Everything a song holds, for checking that an operation left it exactly as
// it was. Take it with the song locked.

#include <array>
#include <vector>

#include "Song.h"
#include "Ticker.h"

struct RowState {
    int8 key;
    int8 velocity;
    std::array<int8, kNotesPerRow> notes;
    bool operator==(const RowState&) const = default;
};

struct SongState {
    // Compared by address, so replacing the pattern object makes two states differ even when their
    // rows are equal.
    const Pattern* pattern;
    int8 activePart;
    std::vector<RowState> rows;
    std::array<int32, kPlayListSize> playList;
    int32 activeNr, lastEntry, speed;
    float volume;
    int32 playMode, cursor;
    bool playing, modified;
    int32 delay, pendingDelay;
    bool operator==(const SongState&) const = default;
};

inline SongState CaptureSong(const Song& song)
{
    // These values follow the member order of SongState. The rows start empty and are filled
    // below.
    SongState state{song.fPattern.get(), song.fPattern->fActivePart, {}, song.fPlayList,
        song.fActiveNr, song.fLastEntry, song.fSpeed, song.fVolume, song.fPlayMode,
        song.fCursor, song.fPlaying, song.fModified, song.fTicker->Delay(),
        song.fTicker->PendingDelay()};
    for (int32 i = 0; i < song.fPattern->CountItems(); i++) {
        const PatternRow& row = *song.fPattern->ItemAt(i);
        state.rows.push_back({row.fKey, row.fVelocity, row.fNotes});
    }
    return state;
}
