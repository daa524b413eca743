// The song as data: its rows, playlist and document form. The playback half
// (construction with the ticker, message handling, the notes) is in
// playback/SongPlayback.cpp.

#include "Song.h"

#include <algorithm>
#include <cmath>

#include <ScopedLock.h>

#include "MessageCodes.h"
#include "SongDocument.h"

Song* gSong = nullptr;

namespace {

// Adds one part as a nested message with a record for every row, even one without steps in this
// part, because ReadPart matches rows across parts by their position.
void AddPart(BMessage& message, const Pattern& pattern, int32 part)
{
    BMessage partMessage(kMsgSongPart);
    for (int32 r = 0; r < pattern.CountItems(); r++) {
        const PatternRow& row = *pattern.ItemAt(r);
        BMessage record(kMsgSongRow);
        // Key and velocity belong to the whole row, so only part 0 carries them; ReadRow leaves
        // both alone when a later part lacks them. It looks for exactly these types, int16 and
        // int32, so both sides must change together.
        if (part == 0) {
            record.AddInt16("key", row.fKey);
            record.AddInt32("velocity", row.fVelocity);
        }
        const int8* steps = row.fNotes.data() + part * kStepsPerPart;
        for (int32 s = 0; s < kStepsPerPart; s++)
            record.AddInt8("note", steps[s]);
        partMessage.AddMessage("row", &record);
    }
    message.AddMessage("part", &partMessage);
}

}  // namespace

void Song::Init()
{
    AssertLocked();
    // Stop needs the old rows for its note-offs, so it must come before SetPattern destroys them.
    // It also leaves the cursor at -1, which is set back to 0 below.
    if (fPlaying)
        Stop();
    fVolume = 1.0f;
    fActiveNr = 0;
    fLastEntry = -1;
    fCursor = 0;
    fPlaying = false;
    fEndRequested = false;
    fModified = false;
    fPlayList.fill(kEmptyEntry);
    SetPattern(std::make_unique<Pattern>());
}

void Song::SetPattern(std::unique_ptr<Pattern> pattern)
{
    // Both setters must run before the move, which leaves `pattern` null. The handler runs on
    // later edits only, so installing rows does not itself mark the song modified.
    pattern->SetModifiedHandler([this] { fModified = true; });
    pattern->SetGuard(this);
    fPattern = std::move(pattern);
}

void Song::SetPlayListEntry(int32 index, int32 value)
{
    AssertLocked();
    if (index < 0 || index >= kPlayListSize)
        return;
    if (value != kEmptyEntry && !IsPlayablePart(value))
        return;
    fPlayList[index] = value;
    fModified = true;
}

void Song::SaveToMessage(BMessage& message)
{
    ScopedLock hold(this);
    if (!hold)
        return;
    message.MakeEmpty();
    message.what = kMsgSongFile;
    message.AddString("signature", kSongSignature);
    message.AddFloat("version", kSongFormatVersion);
    message.AddInt32("speed", fSpeed);
    // The views write fVolume directly; keep what they leave in range.
    const float volume = std::isnan(fVolume) ? 1.0f : std::clamp(fVolume, 0.0f, 1.0f);
    // At this level "velocity" is the master volume, not a row's velocity. Rounding keeps a stored
    // level from slipping down by one when its float fraction multiplies back to slightly less
    // than the whole number.
    message.AddInt32("velocity", static_cast<int32>(std::lround(volume * kVolumeScale)));
    // fLastEntry is an index: 2 writes three entries, and -1 writes none.
    for (int32 i = 0; i <= std::min(fLastEntry, kPlayListSize - 1); i++)
        message.AddInt32("playlist", fPlayList[i]);
    for (int32 p = 0; p < kPartCount; p++)
        AddPart(message, *fPattern, p);
}

status_t Song::LoadFromMessage(const BMessage& message)
{
    SongDocument document;
    // The message is parsed into a separate document before the lock is taken, so a refused one
    // leaves the song untouched.
    if (document.Read(message) != B_OK)
        return B_ERROR;
    ScopedLock hold(this);
    if (!hold)
        return B_ERROR;
    if (fPlaying)
        Stop();
    SetPattern(std::make_unique<Pattern>(std::move(document.fRows)));
    fVolume = document.fVolume;
    fActiveNr = 0;
    fLastEntry = document.fLastEntry;
    fCursor = 0;
    fPlaying = false;
    fEndRequested = false;
    fPlayList = document.fPlayList;
    // A document without a speed leaves the current tempo in force.
    if (document.fSpeed)
        SetSpeed(*document.fSpeed);
    fModified = document.fStoredValues;
    return B_OK;
}
