#pragma once
// The content of a song document, read from its message before it becomes
// the song's: a refused or damaged document thus never touches the song.
// Reading needs nothing but the message, so it can be checked on any input.
//
// The song message (code kMsgSongFile), in the order the writer adds it:
//   "signature" string "tamborix", "version" float 1.0, "speed" int32,
//   "velocity" int32 (master volume 0..127), "playlist" int32 x entries,
//   "part" message x 12 (code 'part'), each with one "row" message
//   (code 'row') per pattern row: "key" int16 and "velocity" int32 in the
//   part-0 rows only, then 256 "note" int8 step values.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <Message.h>
#include <SupportDefs.h>

#include "PatternRow.h"
#include "Song.h"

inline constexpr const char* kSongSignature = "tamborix";
inline constexpr float kSongFormatVersion = 1.0f;
// The master volume's scale in documents and in the user interface.
inline constexpr int32 kVolumeScale = 127;

class SongDocument {
public:
    SongDocument() { fPlayList.fill(kEmptyEntry); }

    // B_ERROR when the message is not a song document (code, signature,
    // version), or when a part lists more rows than kMaxPatternRows. Any
    // other damage is read leniently: fields missing or of another type
    // count as absent; playlist values that name no part are dropped and the
    // playlist closes up behind them; the volume and row velocities are
    // brought into 0..127; at most 64 playlist values, 12 parts and 256
    // steps per row message are read.
    [[nodiscard]] status_t Read(const BMessage& message);

    std::optional<int32> fSpeed;   // as stored; Song::SetSpeed brings it into range
    float fVolume = 1.0f;
    std::array<int32, kPlayListSize> fPlayList;
    int32 fLastEntry = -1;
    std::vector<std::unique_ptr<PatternRow>> fRows;
    // True when a row or a playlist entry was taken; loading a song marks
    // it modified then, as every stored value would.
    bool fStoredValues = false;

private:
    void ReadPlayList(const BMessage& message);
    bool ReadPart(const BMessage& part, int32 index);
};
