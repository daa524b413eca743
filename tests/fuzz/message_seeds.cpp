// Writes the seed corpus of the message fuzzer: flattened messages of the
// kinds this program keeps (a small song, the preferences, a bitmap archive)
// and one of every field type, into the directory given as the argument.

#include <cstdio>
#include <string>
#include <vector>

#include "GraphicsDefs.h"
#include "Message.h"

namespace {

BMessage Song()
{
    // Adding under a name already in use appends a value, so "playlist" becomes one field of four
    // entries and each part holds two "row" messages.
    BMessage song('tbrx');
    song.AddString("signature", "tamborix");
    song.AddFloat("version", 1.0f);
    song.AddInt32("speed", 200);
    song.AddInt32("velocity", 127);
    for (int32 entry : {0, 1, 0, 2})
        song.AddInt32("playlist", entry);
    for (int p = 0; p < 3; p++) {
        BMessage part('part');
        for (int r = 0; r < 2; r++) {
            BMessage row('row');
            // Only the rows of the first part carry a key and a velocity; the later parts have
            // notes alone.
            if (p == 0) {
                row.AddInt16("key", static_cast<int16>(36 + r));
                row.AddInt32("velocity", 100);
            }
            for (int s = 0; s < 32; s++)
                row.AddInt8("note", static_cast<int8>((s + r) % 3));
            part.AddMessage("row", &row);
        }
        song.AddMessage("part", &part);
    }
    return song;
}

BMessage Preferences()
{
    BMessage prefs;
    prefs.AddString("currentsong", "/home/user/Songs/Beat.tbx");
    // Two values under one name give the corpus a string field with more than one item, of
    // different lengths.
    prefs.AddString("recentfiles", "/home/user/Songs/Beat.tbx");
    prefs.AddString("recentfiles", "/tmp/other song.tbx");
    prefs.AddRect("drumsetwindow_frame", BRect(10, 30, 420, 300));
    prefs.AddRect("patternwindow_frame", BRect(440, 30, 1000, 400));
    prefs.AddRect("songwindow_frame", BRect(10, 330, 420, 480));
    return prefs;
}

BMessage BitmapArchive()
{
    BMessage archive('bitm');
    archive.AddString("class", "BBitmap");
    // The edges are inclusive, so this is 16 by 15 pixels. At 64 bytes a row the data must be 64 *
    // 15 = 960 bytes long, which is what the vector below holds.
    archive.AddRect("_frame", BRect(0, 0, 15, 14));
    archive.AddInt32("_cspace", 2);
    archive.AddInt32("_bmflags", 0);
    archive.AddInt32("_rowbytes", 64);
    std::vector<char> pixels(64 * 15);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = static_cast<char>(i * 7);
    archive.AddData("_data", B_RAW_TYPE, pixels.data(), static_cast<ssize_t>(pixels.size()));
    return archive;
}

BMessage EveryType()
{
    // The integers from int16 up are too large for the next smaller type: 300 does not fit in 8
    // bits, 70000 not in 16 and 1 << 40 not in 32. The int64 cast is needed because shifting a
    // 32-bit int by 40 is undefined.
    BMessage message('all ');
    message.AddBool("bool", true);
    message.AddInt8("int8", -1);
    message.AddInt16("int16", 300);
    message.AddInt32("int32", 70000);
    message.AddInt64("int64", int64(1) << 40);
    message.AddFloat("float", 0.5f);
    message.AddDouble("double", 0.25);
    message.AddString("string", "text");
    message.AddPoint("point", BPoint(1, 2));
    message.AddRect("rect", BRect(0, 0, 97, 17));
    const rgb_color color = make_color(1, 2, 3);
    message.AddData("color", B_RGB_COLOR_TYPE, &color, sizeof(color));
    entry_ref ref("/home/user", "song.tbx");
    message.AddRef("refs", &ref);
    // The last argument says whether all items of the field have the same size. "raw" and "fixed"
    // share a type code and differ in this flag, so both kinds of field are in the corpus.
    message.AddData("raw", B_RAW_TYPE, "abc", 3, false);
    message.AddData("fixed", B_RAW_TYPE, "ab", 2, true);
    BMessage nested('row');
    nested.AddInt8("note", 1);
    message.AddMessage("message", &nested);
    return message;
}

bool Write(const std::string& directory, const char* name, const BMessage& message)
{
    // A negative size is an error code and must be caught before the cast to size_t, which would
    // turn it into a huge length.
    ssize_t size = message.FlattenedSize();
    if (size < 0)
        return false;
    std::vector<char> bytes(static_cast<size_t>(size));
    if (message.Flatten(bytes.data(), size) != B_OK)
        return false;
    std::FILE* file = std::fopen((directory + "/" + name).c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose() comes first so that it runs even after a short write. Its result counts too, since
    // buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed directory>\n", argv[0]);
        return 2;
    }
    std::string directory = argv[1];
    // The chain stops at the first failure, leaving the seeds written before it in place. The
    // directory must exist already, as fopen() does not create it. "empty" is a message with a
    // `what` code and no fields.
    bool ok = Write(directory, "empty", BMessage('New'))
        && Write(directory, "song", Song())
        && Write(directory, "preferences", Preferences())
        && Write(directory, "bitmap", BitmapArchive())
        && Write(directory, "every-type", EveryType());
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
