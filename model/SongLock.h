#pragma once
// Holds the song's lock for a scope, as every thread but the song's own
// must around each read or write of the song. Without a song (or when the
// song is being deleted) nothing is locked, and IsLocked() says so.

#include "Song.h"

class SongLock {
public:
    SongLock() : fLocked(gSong != nullptr && gSong->Lock()) {}
    ~SongLock()
    {
        if (fLocked)
            gSong->Unlock();
    }
    SongLock(const SongLock&) = delete;
    SongLock& operator=(const SongLock&) = delete;

    bool IsLocked() const { return fLocked; }
    explicit operator bool() const { return fLocked; }

private:
    bool fLocked;
};
