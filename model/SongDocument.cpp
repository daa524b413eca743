/*
 * Turns a stored song message into plain values and rows that Song::LoadFromMessage then takes
 * over. Read first checks that the message is a song document, then takes speed and volume, the
 * playlist and finally the parts. Each part fills its own slice of the same rows, so fRows grows
 * only when a part lists more rows than those before it. A failure can leave the object partly
 * filled, so its contents count only after B_OK.
 */
#include "SongDocument.h"

#include <algorithm>
#include <string>

#include "MessageCodes.h"

namespace {

// The number of values under `name` when they have `type`; 0 otherwise.
int32 CountValues(const BMessage& message, const char* name, type_code type)
{
    type_code found = 0;
    int32 count = 0;
    if (message.GetInfo(name, &found, &count) != B_OK || found != type)
        return 0;
    return count;
}

bool IsSongDocument(const BMessage& message)
{
    if (message.what != kMsgSongFile)
        return false;
    std::string signature;
    if (message.FindString("signature", &signature) != B_OK || signature != kSongSignature)
        return false;
    float version = 0;
    // The version must match exactly; a document with any other number is refused, older or newer.
    return message.FindFloat("version", &version) == B_OK && version == kSongFormatVersion;
}

void ReadRow(const BMessage& record, int32 part, PatternRow& row)
{
    int16 key = 0;
    // A missing key leaves the row's value alone, so the one read with part 0 survives the later
    // parts. Only the low byte is kept: 300 becomes 44.
    if (record.FindInt16("key", &key) == B_OK)
        row.fKey = static_cast<int8>(key & 0xFF);
    int32 velocity = 0;
    if (record.FindInt32("velocity", &velocity) == B_OK)
        row.fVelocity = static_cast<int8>(std::clamp(velocity, 0, 127));
    // The limit keeps an overlong record from running into the next part's steps; a short one
    // leaves the remaining steps as they were.
    const int32 count = std::min(CountValues(record, "note", B_INT8_TYPE), kStepsPerPart);
    int8* steps = row.fNotes.data() + part * kStepsPerPart;
    for (int32 i = 0; i < count; i++)
        record.FindInt8("note", i, &steps[i]);
}

}  // namespace

status_t SongDocument::Read(const BMessage& message)
{
    if (!IsSongDocument(message))
        return B_ERROR;
    int32 speed = 0;
    if (message.FindInt32("speed", &speed) == B_OK)
        fSpeed = speed;
    int32 volume = 0;
    if (message.FindInt32("velocity", &volume) == B_OK)
        fVolume = std::clamp(volume, 0, kVolumeScale) / float(kVolumeScale);
    ReadPlayList(message);
    // Parts after the twelfth are ignored, and missing ones leave their steps at zero.
    const int32 parts = std::min(CountValues(message, "part", B_MESSAGE_TYPE), kPartCount);
    for (int32 p = 0; p < parts; p++) {
        BMessage part;
        if (message.FindMessage("part", p, &part) != B_OK)
            break;
        if (!ReadPart(part, p))
            return B_ERROR;
    }
    return B_OK;
}

void SongDocument::ReadPlayList(const BMessage& message)
{
    // The limit applies before filtering. The values 3, -1, 15, 7 give the entries 3 and 7 and an
    // fLastEntry of 1; with nothing taken it is -1.
    const int32 count = std::min(CountValues(message, "playlist", B_INT32_TYPE), kPlayListSize);
    int32 taken = 0;
    for (int32 i = 0; i < count; i++) {
        int32 value = kEmptyEntry;
        message.FindInt32("playlist", i, &value);
        // Only part numbers are entries. Closing up behind a dropped value
        // keeps the playlist free of holes and of entries past its end.
        if (IsPlayablePart(value))
            fPlayList[taken++] = value;
    }
    fLastEntry = taken - 1;
    fStoredValues = fStoredValues || taken > 0;
}

bool SongDocument::ReadPart(const BMessage& part, int32 index)
{
    const int32 rows = CountValues(part, "row", B_MESSAGE_TYPE);
    // Checked before this part creates any row. As parts share rows by index, the total never
    // exceeds the largest single part and stays within the limit too.
    if (rows > kMaxPatternRows)
        return false;
    for (int32 r = 0; r < rows; r++) {
        BMessage record;
        if (part.FindMessage("row", r, &record) != B_OK)
            break;
        // A row that only a later part lists starts zeroed.
        if (r == static_cast<int32>(fRows.size()))
            fRows.push_back(std::make_unique<PatternRow>());
        ReadRow(record, index, *fRows[r]);
        fStoredValues = true;
    }
    return true;
}
