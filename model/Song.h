#pragma once
// The one song of the program: twelve parts of instrument rows, a playlist,
// tempo and master volume, and playback. The song is a message loop of its
// own ("Beat Song"); its handlers play one step per tick from its ticker.
//
// Locking: the song's looper lock guards every member below and every
// object reached through them (the pattern and its rows). It is recursive.
// Every thread other than the song's own holds it around each read or write
// and each call of an operation; the song's handlers already hold it.
//
// The members are plain public data that the windows read and write under
// the lock. Editing operations and direct writes by the views set
// fModified; Init, a successful load and a successful save (by the
// document code) clear it.
//
// The class is written in two halves, one per layer of the program: the data
// (rows, playlist, the document form) in model/Song.cpp, and the playback
// (construction with the ticker, message handling, the notes sent) in
// playback/SongPlayback.cpp. The model layer so names no part of the ticker
// or the MIDI output, and playback builds on the model; the two link as one.

#include <array>
#include <cassert>
#include <memory>

#include <Looper.h>
#include <Message.h>
#include <SupportDefs.h>

#include "Pattern.h"

class Ticker;

inline constexpr int32 kPlayListSize = 64;
// Playlist entries hold a part number 0..11, or this for an empty entry.
inline constexpr int32 kEmptyEntry = -1;

// Beats of 16 steps per minute. The speed control offers this range and
// SetSpeed keeps every speed inside it, so a step always has a length.
inline constexpr int32 kMinSpeed = 40;
inline constexpr int32 kMaxSpeed = 600;
inline constexpr int32 kDefaultSpeed = 200;
// One step lasts kStepTimeBase / speed microseconds (60 s / 16 steps).
inline constexpr int32 kStepTimeBase = 3750000;

enum : int32 {
    kPatternMode = 1,   // loop the part the Pattern window shows
    kSongMode = 2,      // walk the playlist
};

// The General MIDI percussion channel, counted from 1.
inline constexpr uint8 kDrumChannel = 10;

// A step's notes are stamped this long after the step's deadline: the time
// the tick thread takes to wake and the song to handle the tick (well under
// a millisecond, up to a few on a busy machine) is then over before the
// stamp, so the MIDI output can put every note at its exact place.
inline constexpr bigtime_t kOutputLatency = 3000;

class Song : public BLooper {
public:
    // Starts the song's loop and its ticker, with an empty song at the
    // default speed in pattern mode. Ends through Lock() and Quit().
    Song();
    ~Song() override;

    void MessageReceived(BMessage* message) override;

    // Every operation below but SaveToMessage and LoadFromMessage (which
    // take the lock themselves) checks this in builds with assertions.
    void AssertLocked() const
    {
        assert(IsLocked() && "song operation without the song's lock");
    }

    // Data (see the file comment for the locking contract).

    // Back to the empty song: volume 1.0, empty playlist, no rows, cursor
    // at step 0, not modified. Speed and play mode stay. A running playback
    // is stopped first, so no note of the old rows is left sounding.
    void Init();
    // Stores `value` (a part number 0..11 or kEmptyEntry) in entry `index`
    // and marks the song modified; the caller keeps fLastEntry right.
    // Indices outside the playlist and other values change nothing.
    void SetPlayListEntry(int32 index, int32 value);
    // Makes `pattern` the song's rows; its editing operations mark this song
    // modified from then on. The old rows are destroyed.
    void SetPattern(std::unique_ptr<Pattern> pattern);

    // The song document: fills `message` (emptied first) with code
    // kMsgSongFile and the song's fields.
    void SaveToMessage(BMessage& message);
    // Replaces the song by the one `message` holds. B_ERROR when it is not a
    // song document (or claims more rows than kMaxPatternRows): the song is
    // then exactly as before. Reading is lenient otherwise: missing or
    // mistyped fields count as absent, the playlist keeps only the part
    // numbers 0..11 and closes up behind skipped values, speed and volume
    // are brought into their ranges. A running playback is stopped.
    [[nodiscard]] status_t LoadFromMessage(const BMessage& message);

    // Playback.

    // As receiving kMsgPlayPattern / kMsgPlaySong.
    void PlayPattern();
    void PlaySong();
    // Stops the ticker and sends a note-off for every row; cursor -1.
    void Stop();
    // Clamped into kMinSpeed..kMaxSpeed; the ticker takes the new step
    // length from its next tick on.
    void SetSpeed(int32 speed);
    // Selects a playlist entry; during song play the playback continues in
    // that entry's part at the same step. Indices outside the playlist are
    // ignored.
    void SetActiveNr(int32 index);

    std::unique_ptr<Pattern> fPattern;
    struct TickerQuitter {
        void operator()(Ticker* ticker) const;
    };
    std::unique_ptr<Ticker, TickerQuitter> fTicker;
    std::array<int32, kPlayListSize> fPlayList;
    int32 fActiveNr = 0;
    int32 fLastEntry = -1;
    int32 fSpeed = kDefaultSpeed;
    float fVolume = 1.0f;   // 0.0 .. 1.0
    int32 fPlayMode = kPatternMode;
    // The step the next tick plays: part * 256 + step, the index into every
    // row's fNotes; -1 when stopped.
    int32 fCursor = 0;
    bool fPlaying = false;
    bool fModified = false;

private:
    // A tick from the ticker carries the step's deadline; one without it
    // (posted by someone else) is due now.
    void HandleTick(const BMessage* tick);
    void StartPlaying();
    // Brings the cursor in line with the mode, the shown part and the
    // active playlist entry; in song mode it moves on to the next entry or
    // ends the song.
    void UpdateCursor();
    void UpdatePatternCursor();
    void UpdateSongCursor();
    void RequestEndOfSong();
    // Every note of the step goes out with the one stamp `time`.
    void PlayAtCursor(bigtime_t time);
    // A note-off and then a note-on / a note-off on the drum channel, the
    // velocity scaled by the master volume; `time` is the step's moment.
    void PlaySound(int32 key, int32 velocity, bigtime_t time);
    void StopSound(int32 key, int32 velocity, bigtime_t time);
    int32 ScaledVelocity(int32 velocity) const;
    int32 PlayListEnd() const;

    // Set when the last entry has played and the stop was asked of the
    // application; ticks are ignored until playback stops or restarts.
    bool fEndRequested = false;
};

// The one song; created and destroyed by the application.
extern Song* gSong;

// True for the values a playlist entry may hold that name a part.
inline constexpr bool IsPlayablePart(int32 value)
{
    return value >= 0 && value < kPartCount;
}
