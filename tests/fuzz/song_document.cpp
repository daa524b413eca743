// Feeds arbitrary bytes, read as a flattened message, to the song document
// reader that every opened file goes through. Besides crashes and sanitizer
// reports it fails when an accepted document breaks what the song relies
// on: no more rows than a pattern holds, a playlist of part numbers without
// holes, volume and velocities in range, and the same result every time.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Message.h"
#include "SongDocument.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "song document fuzzer: %s\n", what);
        std::abort();
    }
}

void CheckAccepted(const SongDocument& document)
{
    Check(document.fRows.size() <= size_t(kMaxPatternRows), "more rows than a pattern holds");
    Check(document.fLastEntry >= -1 && document.fLastEntry < kPlayListSize, "playlist end out of range");
    for (int32 i = 0; i < kPlayListSize; i++) {
        if (i <= document.fLastEntry)
            Check(IsPlayablePart(document.fPlayList[i]), "playlist entry names no part");
        else
            Check(document.fPlayList[i] == kEmptyEntry, "entry past the playlist's end");
    }
    Check(document.fVolume >= 0.0f && document.fVolume <= 1.0f, "volume out of range");
    for (const auto& row : document.fRows) {
        Check(row != nullptr, "missing row");
        Check(row->fVelocity >= 0, "negative row velocity");
    }
}

bool SameContent(const SongDocument& a, const SongDocument& b)
{
    if (a.fSpeed != b.fSpeed || a.fVolume != b.fVolume || a.fPlayList != b.fPlayList
        || a.fLastEntry != b.fLastEntry || a.fRows.size() != b.fRows.size()
        || a.fStoredValues != b.fStoredValues)
        return false;
    for (size_t r = 0; r < a.fRows.size(); r++) {
        const PatternRow& x = *a.fRows[r];
        const PatternRow& y = *b.fRows[r];
        if (x.fKey != y.fKey || x.fVelocity != y.fVelocity || x.fNotes != y.fNotes)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BMessage message;
    if (message.Unflatten(reinterpret_cast<const char*>(data), static_cast<ssize_t>(size)) != B_OK)
        return 0;
    SongDocument first;
    const status_t status = first.Read(message);
    Check(status == B_OK || status == B_ERROR, "an answer other than B_OK or B_ERROR");
    if (status != B_OK)
        return 0;
    CheckAccepted(first);
    SongDocument second;
    Check(second.Read(message) == B_OK, "a second read refused what the first accepted");
    Check(SameContent(first, second), "two reads of one message differ");
    return 0;
}
