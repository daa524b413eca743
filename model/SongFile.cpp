/*
 * Both directions pass through a whole message in memory: saving builds it before the file is
 * touched, and loading parses it before the song is.
 */
#include "SongFile.h"

#include <Message.h>

#include "MessageFile.h"
#include "Song.h"

status_t WriteSongFile(Song& song, const char* path)
{
    BMessage document;
    song.SaveToMessage(document);
    return WriteMessageFile(path, document);
}

status_t ReadSongFile(Song& song, const char* path)
{
    BMessage document;
    const status_t status = ReadMessageFile(path, &document, kMaxSongFileSize);
    if (status != B_OK)
        return status;
    return song.LoadFromMessage(document);
}
