// Writes the seed corpus of the song document fuzzer: song documents as the
// program writes them, and a few of the foreign shapes the reader must take
// apart, into the directory given as the argument.

#include <cstdio>
#include <string>
#include <vector>

#include "Message.h"

namespace {

BMessage Row(bool withKey, int32 notes, int32 seed)
{
    BMessage row('row');
    // Seed 1 gives key 36 and velocity 99.
    if (withKey) {
        row.AddInt16("key", static_cast<int16>(35 + seed));
        row.AddInt32("velocity", 100 - seed);
    }
    for (int32 s = 0; s < notes; s++)
        row.AddInt8("note", static_cast<int8>((s * 7 + seed) % 5 == 0 ? 1 + s % 2 : 0));
    return row;
}

// A song of `rows` rows in `parts` parts with `notes` steps per row message.
BMessage Song(int32 rows, int32 parts, int32 notes, std::vector<int32> playList)
{
    BMessage song('tbrx');
    song.AddString("signature", "tamborix");
    song.AddFloat("version", 1.0f);
    song.AddInt32("speed", 200);
    song.AddInt32("velocity", 127);
    for (int32 entry : playList)
        song.AddInt32("playlist", entry);
    for (int32 p = 0; p < parts; p++) {
        BMessage part('part');
        for (int32 r = 0; r < rows; r++) {
            // The seed grows with the row and the part, so neighbouring rows and parts differ in
            // their notes. Keys come from part 0 alone, where the seed is the row: 35, 36 and so
            // on.
            BMessage row = Row(p == 0, notes, r + p);
            part.AddMessage("row", &row);
        }
        song.AddMessage("part", &part);
    }
    return song;
}

bool Write(const std::string& directory, const char* name, const BMessage& message)
{
    const ssize_t size = message.FlattenedSize();
    if (size < 0)
        return false;
    std::vector<char> bytes(static_cast<size_t>(size));
    // The message is flattened before the file is opened, so one that cannot be flattened leaves
    // no file behind.
    if (message.Flatten(bytes.data(), size) != B_OK)
        return false;
    std::FILE* file = std::fopen((directory + "/" + name).c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed directory>\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    // The playlist mixes numbers beyond the song's two parts with a negative one in the middle.
    BMessage foreign = Song(2, 2, 8, {3, 12, -1, 7});
    BMessage longer = Song(1, 1, 4, {5});
    BMessage part('part');
    // The second part gets three rows where the first has one, and none of them has a key, so two
    // rows have no counterpart that names their instrument.
    for (int32 r = 0; r < 3; r++) {
        BMessage row = Row(false, 4, r);
        part.AddMessage("row", &row);
    }
    longer.AddMessage("part", &part);
    // Song() has already added both fields. Replacing changes that value in place, where adding
    // would append a second one.
    foreign.ReplaceInt32("speed", 0);
    foreign.ReplaceInt32("velocity", 900);
    // The sizes span the range from twelve parts without rows or playlist to a single row of 256
    // steps.
    const bool ok = Write(directory, "empty-song", Song(0, 12, 0, {}))
        && Write(directory, "small-song", Song(2, 3, 16, {0, 1, 0, 2}))
        && Write(directory, "one-full-part", Song(1, 1, 256, {0}))
        && Write(directory, "later-part-longer", longer)
        && Write(directory, "foreign-values", foreign);
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
