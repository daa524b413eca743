/*
 * Checks that BNodeInfo keeps a file's MIME type in the extended attribute "user.mime_type", and
 * that BNode attributes and BMimeType follow their rules. Some tests write with one side and read
 * with the other: BNodeInfo against the raw xattr calls, in both directions. That catches errors
 * which a round trip through the same class would hide. Tests that need extended attributes are
 * skipped where the file system has none, while a BNode subclass imitates such a file system on
 * purpose.
 */
#include <File.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <TypeConstants.h>

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "TempDirectory.h"

namespace {

class NodeInfoTest : public TempDirectory {
protected:
    // The base class goes first, as the probe needs a file in the temporary directory. Only
    // ENOTSUP skips the test, and skipping in SetUp keeps the test body from running. After
    // another error the test goes on and can fail visibly.
    void SetUp() override
    {
        TempDirectory::SetUp();
        WriteText(In("song.tbx"), "data");
        if (setxattr(In("song.tbx").c_str(), "user.probe", "1", 1, 0) != 0 && errno == ENOTSUP)
            GTEST_SKIP() << "the file system of /tmp has no extended attributes";
    }
};

// A node on a file system without extended attributes.
class NodeWithoutAttributes : public BNode {
public:
    explicit NodeWithoutAttributes(const char* path) : BNode(path) {}
    // BNodeInfo receives the node as a BNode pointer and reaches these overrides through virtual
    // calls. The node itself opens a real file, so its InitCheck succeeds and just the attribute
    // calls fail.
    ssize_t ReadAttr(const char*, type_code, off_t, void*, size_t) const override
    {
        return B_UNSUPPORTED;
    }
    ssize_t WriteAttr(const char*, type_code, off_t, const void*, size_t) override
    {
        return B_UNSUPPORTED;
    }
    status_t RemoveAttr(const char*) override { return B_UNSUPPORTED; }
};

constexpr const char* kSongType = "application/x-tamborix-song";

} // namespace

TEST_F(NodeInfoTest, TypeIsTheDesktopsAttribute)
{
    BFile file(In("song.tbx").c_str(), B_READ_WRITE);
    BNodeInfo info(&file);
    ASSERT_EQ(info.InitCheck(), B_OK);
    ASSERT_EQ(info.SetType(kSongType), B_OK);

    char stored[256] = {};
    // Read past the library, to pin down the attribute's name and its exact bytes. The type has 27
    // characters; a stored terminator would make the length 28 and the comparison fail.
    ssize_t length = getxattr(In("song.tbx").c_str(), "user.mime_type", stored, sizeof(stored));
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(stored, size_t(length)), kSongType);

    // A second node on the same path, so that the answer has to come from the file and not from
    // the object that set it.
    BNode node(In("song.tbx").c_str());
    BNodeInfo reader(&node);
    char type[B_MIME_TYPE_LENGTH];
    ASSERT_EQ(reader.GetType(type), B_OK);
    EXPECT_STREQ(type, kSongType);
}

TEST_F(NodeInfoTest, ReadsTypesOtherProgramsWrote)
{
    // The same type written without and with its terminating zero, 10 and 11 bytes. Both spellings
    // must read as "text/plain".
    for (std::string written : {std::string("text/plain"), std::string("text/plain\0", 11)}) {
        ASSERT_EQ(setxattr(In("song.tbx").c_str(), "user.mime_type", written.data(),
                      written.size(), 0), 0);
        BNode node(In("song.tbx").c_str());
        char type[B_MIME_TYPE_LENGTH];
        ASSERT_EQ(BNodeInfo(&node).GetType(type), B_OK);
        EXPECT_STREQ(type, "text/plain");
    }
    // The attribute exists but its text is no valid type. This is reported as bad data, distinct
    // from a missing attribute, and the buffer is emptied so that no caller uses the text.
    ASSERT_EQ(setxattr(In("song.tbx").c_str(), "user.mime_type", "not a type", 10, 0), 0);
    BNode node(In("song.tbx").c_str());
    char type[B_MIME_TYPE_LENGTH];
    EXPECT_EQ(BNodeInfo(&node).GetType(type), B_BAD_DATA);
    EXPECT_STREQ(type, "");
}

TEST_F(NodeInfoTest, MissingInvalidAndRemovedTypes)
{
    BNode node(In("song.tbx").c_str());
    BNodeInfo info(&node);
    char type[B_MIME_TYPE_LENGTH];
    EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);
    // A refused type must leave nothing behind, which the next GetType confirms.
    EXPECT_EQ(info.SetType("no spaces/allowed here"), B_BAD_VALUE);
    EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);
    ASSERT_EQ(info.SetType(kSongType), B_OK);
    // Setting null removes the attribute, so the type is then missing rather than empty.
    ASSERT_EQ(info.SetType(nullptr), B_OK);
    EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(info.SetType(""), B_OK);   // removing what is not there
}

TEST_F(NodeInfoTest, WithoutAttributesSettingIsSilentAndGettingFails)
{
    NodeWithoutAttributes node(In("song.tbx").c_str());
    BNodeInfo info(&node);
    ASSERT_EQ(info.InitCheck(), B_OK);
    // A type that cannot be stored is no error for the caller, so saving a file still works on
    // such a file system. Reading does report B_UNSUPPORTED, which keeps "cannot have a type"
    // apart from "has none".
    EXPECT_EQ(info.SetType(kSongType), B_OK);
    char type[B_MIME_TYPE_LENGTH];
    EXPECT_EQ(info.GetType(type), B_UNSUPPORTED);
    EXPECT_EQ(info.SetType(nullptr), B_OK);
}

TEST(NodeInfo, WithoutANodeAnswersNoInit)
{
    BNodeInfo none;
    char type[B_MIME_TYPE_LENGTH];
    EXPECT_EQ(none.GetType(type), B_NO_INIT);
    EXPECT_EQ(none.SetType(kSongType), B_NO_INIT);
    // The node failed to open. BNodeInfo answers B_NO_INIT for it, as it does for a null node, and
    // does not pass on the node's own error.
    BNode missing("/nonexistent/for/sure");
    EXPECT_EQ(BNodeInfo(&missing).InitCheck(), B_NO_INIT);
    EXPECT_EQ(BNodeInfo(nullptr).InitCheck(), B_NO_INIT);
}

TEST_F(NodeInfoTest, NodeAttributesRoundTrip)
{
    BNode node(In("song.tbx").c_str());
    // Two bytes are accepted under a four-byte type code: the length given counts, and the type
    // does not limit it. The call returns the number of bytes written.
    ASSERT_EQ(node.WriteAttr("tbx:tempo", B_INT32_TYPE, 0, "\x01\x02", 2), 2);
    char buffer[8] = {};
    EXPECT_EQ(node.ReadAttr("tbx:tempo", B_INT32_TYPE, 0, buffer, sizeof(buffer)), 2);
    EXPECT_EQ(std::memcmp(buffer, "\x01\x02", 2), 0);
    // A buffer smaller than the value is an error, not a shortened read. The next call shows that
    // reading from offset 1 is refused even with enough room.
    EXPECT_EQ(node.ReadAttr("tbx:tempo", B_INT32_TYPE, 0, buffer, 1), B_BUFFER_OVERFLOW);
    EXPECT_EQ(node.ReadAttr("tbx:tempo", B_INT32_TYPE, 1, buffer, 8), B_BAD_VALUE);
    ASSERT_EQ(node.RemoveAttr("tbx:tempo"), B_OK);
    EXPECT_EQ(node.ReadAttr("tbx:tempo", B_INT32_TYPE, 0, buffer, 8), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(node.RemoveAttr("tbx:tempo"), B_ENTRY_NOT_FOUND);
}

TEST(MimeType, ValidTypes)
{
    // A type without a subtype, such as "text", is valid. Once there is a slash, both sides need
    // text and no second slash may follow. Spaces, quotes and non-ASCII letters are refused.
    struct {
        const char* type;
        bool valid;
    } cases[] = {
        {"application/x-tamborix-song", true},
        {"text/html", true},
        {"text", true},
        {"application/vnd.ms-excel+xml", true},
        {"", false},
        {"/html", false},
        {"text/", false},
        {"text/html/x", false},
        {"text/ht ml", false},
        {"text/ht\"ml", false},
        {"täxt/html", false},
        {nullptr, false},
    };
    for (const auto& test : cases) {
        // A std::string must not be built from null, so the null row gets a readable label
        // instead.
        SCOPED_TRACE(test.type != nullptr ? test.type : "(null)");
        EXPECT_EQ(BMimeType::IsValid(test.type), test.valid);
        BMimeType type(test.type);
        EXPECT_EQ(type.IsValid(), test.valid);
        // An object made from an invalid type keeps none of it and returns null, not the text it
        // was given.
        if (test.valid)
            EXPECT_STREQ(type.Type(), test.type);
        else
            EXPECT_EQ(type.Type(), nullptr);
    }
    // Every character is allowed here, so the length of 302 is what makes this type invalid.
    EXPECT_FALSE(BMimeType::IsValid(("a/" + std::string(300, 'b')).c_str()));
}

TEST(MimeType, DatabaseQuestionsFindNothing)
{
    BMimeType type("text/html");
    // Filled beforehand to show that a lookup which finds nothing empties the buffer.
    char signature[B_MIME_TYPE_LENGTH] = "stale";
    EXPECT_EQ(type.GetPreferredApp(signature), B_ENTRY_NOT_FOUND);
    EXPECT_STREQ(signature, "");
    // Setting and installing report success although the lookups around them find nothing, so
    // callers cannot take B_OK as a sign that something was stored.
    EXPECT_EQ(type.SetPreferredApp("application/x-vnd.kelvan-tamborix"), B_OK);
    entry_ref ref;
    EXPECT_EQ(type.GetAppHint(&ref), B_ENTRY_NOT_FOUND);
    EXPECT_FALSE(type.IsInstalled());
    EXPECT_EQ(type.Install(), B_OK);
}
