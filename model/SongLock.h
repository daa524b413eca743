#pragma once
// Holds the song's lock for a scope, as every thread but the song's own
// must around each read or write of the song. Without a song (or when the
// song is being deleted) nothing is locked, and IsLocked() says so.

#include <ScopedLock.h>

#include "Song.h"

class [[nodiscard]] SongLock {
public:
    SongLock() : fHold(gSong) {}

    bool IsLocked() const { return fHold.IsLocked(); }
    explicit operator bool() const { return fHold.IsLocked(); }

private:
    ScopedLock<Song> fHold;
};
