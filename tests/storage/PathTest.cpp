/*
 * Checks how BPath turns text into an absolute, normal path and how it splits, extends and
 * compares paths. The paths used need not exist, because the work is done on the text; the file
 * system matters just for the working directory, which relative paths start from. Tables cover
 * normalising, refusals and parents. The remaining tests fix what is left in an object after a
 * failed call, which differs between setting and appending.
 */
#include <Path.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

namespace {

std::string working_directory()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}

// One path with an optional leaf to join; a null leaf means the path stands alone.
struct NormalCase {
    const char* path;
    const char* leaf;
    std::string expected;   // "~" stands for the working directory
};

// Replaces a leading "~" by the working directory: in /home/u, "~/y" becomes "/home/u/y". When the
// working directory is "/", joining "/" and "/y" would double the slash, so the rest is used
// alone. A lone "~" still gives "/".
std::string expand(const std::string& expected)
{
    if (expected.empty() || expected[0] != '~')
        return expected;
    std::string cwd = working_directory();
    std::string rest = expected.substr(1);
    return cwd == "/" && !rest.empty() ? rest : cwd + rest;
}

} // namespace

TEST(Path, NormalisesByText)
{
    // Going up from the root stays at the root, so "/../../x" is "/x". Dots have a meaning just as
    // a whole name: "..b" and ".c" are ordinary names. A leaf may lead out of the path, as "/a"
    // with "../x" gives "/x".
    const NormalCase cases[] = {
        {"/", nullptr, "/"},
        {"//", nullptr, "/"},
        {"/a//b/./c/../d", nullptr, "/a/b/d"},
        {"/a/b/", nullptr, "/a/b"},
        {"/..", nullptr, "/"},
        {"/../../x", nullptr, "/x"},
        {"/a/b/../..", nullptr, "/"},
        {"/a/.", nullptr, "/a"},
        {"/a/..b/.c", nullptr, "/a/..b/.c"},
        {"/a", "b/c", "/a/b/c"},
        {"/a", "../x", "/x"},
        {"/a", "", "/a"},
        {"/a/", "./b//", "/a/b"},
        {"x/y", nullptr, "~/x/y"},
        {".", nullptr, "~"},
        {"./x/../y", nullptr, "~/y"},
        {"x", "y", "~/x/y"},
        {"/Bäm/🥁", "日本語", "/Bäm/🥁/日本語"},
    };
    for (const NormalCase& test : cases) {
        SCOPED_TRACE(std::string(test.path) + " + " + (test.leaf ? test.leaf : "(null)"));
        BPath path(test.path, test.leaf);
        ASSERT_EQ(path.InitCheck(), B_OK);
        EXPECT_EQ(std::string(path.Path()), expand(test.expected));
    }
}

TEST(Path, RefusesWhatIsNoPath)
{
    // One byte more than the 255 that a single name may have on common Linux file systems.
    const std::string longName(256, 'n');
    // Two names of 250 bytes with 20 slashes between them, 521 bytes in all. Each name is short
    // enough, so the path must pass: the limit for names does not apply to the whole path.
    const std::string longPath = "/" + std::string(250, 'a') + std::string(20, '/')
        + std::string(250, 'a');
    struct {
        const char* path;
        const char* leaf;
        status_t status;
    } cases[] = {
        {nullptr, nullptr, B_BAD_VALUE},
        {"", nullptr, B_BAD_VALUE},
        {"/a", "/b", B_BAD_VALUE},
        {"/a", longName.c_str(), B_NAME_TOO_LONG},
    };
    for (const auto& test : cases) {
        // Starts with a valid path, so that the checks can tell a cleared object from one that
        // kept its value.
        BPath path("/previous");
        EXPECT_EQ(path.SetTo(test.path, test.leaf), test.status);
        EXPECT_EQ(path.InitCheck(), test.status);
        EXPECT_EQ(path.Path(), nullptr);   // the old value does not survive
    }
    std::string tooLong;
    // Adds 201 bytes per round and stops after 25 rounds at 5025. No single name is too long, so
    // the refusal must come from the total length.
    while (tooLong.size() < 5000)
        tooLong += "/" + std::string(200, 'p');
    EXPECT_EQ(BPath(tooLong.c_str()).InitCheck(), B_NAME_TOO_LONG);
    EXPECT_EQ(BPath(longPath.c_str()).InitCheck(), B_OK);
}

TEST(Path, UninitialisedPathIsHarmless)
{
    BPath path;
    EXPECT_EQ(path.InitCheck(), B_NO_INIT);
    EXPECT_EQ(path.Path(), nullptr);
    EXPECT_EQ(path.Leaf(), nullptr);
    EXPECT_EQ(path.Append("x"), B_NO_INIT);
    EXPECT_EQ(path.Path(), nullptr);
    BPath parent("/somewhere");
    EXPECT_EQ(path.GetParent(&parent), B_NO_INIT);
    // The parent held a path before the call. A failed GetParent resets it, so that the old value
    // cannot be taken for an answer.
    EXPECT_EQ(parent.InitCheck(), B_NO_INIT);
    entry_ref ref;
    EXPECT_EQ(path.GetRef(&ref), B_NO_INIT);
    EXPECT_TRUE(path == BPath());
    EXPECT_TRUE(path == BPath(static_cast<const char*>(nullptr)));   // failed set: still equal
    EXPECT_TRUE(path == static_cast<const char*>(nullptr));
    EXPECT_FALSE(path == "/");
    BPath copy = path;
    EXPECT_EQ(copy.Path(), nullptr);
    path.Unset();
    EXPECT_EQ(path.InitCheck(), B_NO_INIT);
}

TEST(Path, LeafAndParent)
{
    // The parent of "/a" is "/" and not an empty text. The root itself has an empty leaf and no
    // parent, and asking for one is an error that leaves the result unset.
    struct {
        const char* path;
        const char* leaf;
        const char* parent;   // null: no parent
    } cases[] = {
        {"/a/b/c.tbx", "c.tbx", "/a/b"},
        {"/a", "a", "/"},
        {"/", "", nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        BPath path(test.path);
        EXPECT_STREQ(path.Leaf(), test.leaf);
        BPath parent;
        status_t status = path.GetParent(&parent);
        if (test.parent == nullptr) {
            EXPECT_EQ(status, B_ENTRY_NOT_FOUND);
            EXPECT_EQ(parent.Path(), nullptr);
        } else {
            ASSERT_EQ(status, B_OK);
            EXPECT_STREQ(parent.Path(), test.parent);
        }
    }
}

TEST(Path, AppendStaysNormal)
{
    BPath path("/home/user");
    ASSERT_EQ(path.Append("songs/../beats//x.tbx"), B_OK);
    EXPECT_STREQ(path.Path(), "/home/user/beats/x.tbx");
    // Unlike a failed SetTo, a refused Append keeps the path as it was, which the last check
    // confirms.
    EXPECT_EQ(path.Append("/etc"), B_BAD_VALUE);
    EXPECT_EQ(path.Append(nullptr), B_BAD_VALUE);
    EXPECT_STREQ(path.Path(), "/home/user/beats/x.tbx");
}

TEST(Path, EntryRefRoundTrip)
{
    BPath path("/music/Bäm/groove.tbx");
    entry_ref ref;
    ASSERT_EQ(path.GetRef(&ref), B_OK);
    EXPECT_EQ(ref.directory, "/music/Bäm");
    EXPECT_EQ(ref.name, "groove.tbx");
    BPath back(&ref);
    EXPECT_TRUE(back == path);

    // Joining a name to the root must not give "//top".
    entry_ref atRoot("/", "top");
    EXPECT_STREQ(BPath(&atRoot).Path(), "/top");
    // A ref needs a name within a directory, and the root has none.
    EXPECT_EQ(BPath("/").GetRef(&ref), B_ENTRY_NOT_FOUND);
    entry_ref unset;
    EXPECT_EQ(BPath(&unset).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BPath(static_cast<const entry_ref*>(nullptr)).InitCheck(), B_BAD_VALUE);
}
