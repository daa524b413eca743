#pragma once
// Song documents on disk: the song message (Song::SaveToMessage) in
// flattened form. The document commands use these, and add the alerts and
// the file type.

#include <SupportDefs.h>

class Song;

// Far above the largest song the program can make (kMaxPatternRows rows);
// a larger file is not a song document.
inline constexpr off_t kMaxSongFileSize = 16 * 1024 * 1024;

// Replaces the file at `path` by the song; the file keeps its old content
// when anything fails. Takes the song's lock while the message is built.
[[nodiscard]] status_t WriteSongFile(Song& song, const char* path);

// Reads the song from `path`. The error of opening the file comes back as
// it is; B_BAD_DATA when the file is not a flattened message (or too large);
// B_ERROR when the message is not a song document. The song is unchanged on
// every failure.
[[nodiscard]] status_t ReadSongFile(Song& song, const char* path);
