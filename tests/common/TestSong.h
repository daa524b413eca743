#pragma once
// A song for one test: created and published as gSong, ended (Lock, Quit)
// and unpublished when the test ends, also when it fails.

#include <initializer_list>
#include <utility>

#include <Message.h>
#include <ScopedLock.h>

#include "MessageCodes.h"
#include "PatternRow.h"
#include "Song.h"

class TestSong {
public:
    TestSong() : fSong(new Song)
    {
        gSong = fSong;
    }
    ~TestSong()
    {
        gSong = nullptr;
        if (fSong->Lock())
            fSong->Quit();
    }
    TestSong(const TestSong&) = delete;
    TestSong& operator=(const TestSong&) = delete;

    Song* operator->() const { return fSong; }
    Song& operator*() const { return *fSong; }
    Song* get() const { return fSong; }

private:
    Song* fSong;
};

// Holds the song's lock for a scope, as every thread but the song's must.
class SongLocker {
public:
    explicit SongLocker(Song& song) : fHold(song) {}
    bool IsLocked() const { return fHold.IsLocked(); }

private:
    ScopedLock<Song> fHold;
};

// A full row record (code kMsgNewRow) with the given key and velocity and
// the listed (index into all 3072 steps, value) pairs set.
inline BMessage MakeRowRecord(int8 key, int8 velocity,
    std::initializer_list<std::pair<int32, int8>> steps = {})
{
    PatternRow row;
    row.fKey = key;
    row.fVelocity = velocity;
    for (auto [index, value] : steps)
        row.fNotes[index] = value;
    BMessage record(kMsgNewRow);
    row.SaveToMessage(record);
    return record;
}
