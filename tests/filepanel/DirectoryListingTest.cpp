/*
 * Reads small folder trees from disk and checks which entries a listing holds, in which order and
 * with which details. Each test builds its own tree, reads it once per listing and then looks
 * entries up by position or by name. The order is tested twice, on a real folder and directly on
 * pairs of names. The other tests cover symbolic links, paths that cannot be read as folders, and
 * a filter that is asked about each candidate during the read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "DirectoryListing.h"
#include "Errors.h"
#include "FilePanelTestSupport.h"
#include "Node.h"
#include "RefFilter.h"

using namespace filepanel_test;

namespace {

// Keeps the listing's order, so comparing with an expected vector checks content and order
// together.
std::vector<std::string> Names(const DirectoryListing& listing)
{
    std::vector<std::string> names;
    for (const DirectoryItem& item : listing.Items())
        names.push_back(item.name);
    return names;
}

TEST(DirectoryListingTest, FoldersComeFirstThenFilesInReadingOrder)
{
    Tree tree;
    std::filesystem::create_directories(tree / "alpha");
    WriteFile(tree / "Beat 3.tbx");
    DirectoryListing listing;
    ASSERT_EQ(listing.Read(tree.root.Path()), B_OK);
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"alpha", "Drums", "Songs", "beat 2.tbx",
                                  "Beat 3.tbx", "beat 10.tbx", "readme.txt",
                                  "Ärger über Ümlaute.tbx", "ドラム.tbx"}))
        << "numbers by value, case ignored, hidden entries left out, UTF-8 names as they are";
    // The fixed positions follow from the order checked above: "alpha" is 0, "Drums" 1, "Songs" 2
    // and "beat 2.tbx" 3.
    const DirectoryItem& drums = listing.Items()[1];
    EXPECT_TRUE(drums.isDirectory);
    EXPECT_EQ(drums.ref, entry_ref(tree.root.Path().c_str(), "Drums"));
    const DirectoryItem& beat = listing.Items()[3];
    EXPECT_FALSE(beat.isDirectory);
    EXPECT_EQ(beat.size, 2048);
}

TEST(DirectoryListingTest, NamesCompareAsPeopleReadThem)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Results are exactly -1, 0 or 1. "track 007" and "track 7" have equal numbers, so the bytes
    // decide and '0' comes before '7'. The last pair has more digits than a 64-bit integer can
    // hold, so such numbers must still compare by value without overflowing.
    const Case cases[] = {
        {"beat 2", "beat 10", -1},
        {"Beat", "beat", -1},   // equal to a reader: the bytes decide
        {"beat", "BEAT 1", -1},
        {"track 007", "track 7", -1},
        {"track 7", "track 007", 1},
        {"a", "a", 0},
        {"10", "9", 1},
        {"x99999999999999999999999", "x100000000000000000000000", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectoryListing::CompareNames(c.a, c.b), c.order) << c.a << " / " << c.b;
}

TEST(DirectoryListingTest, LinksCountAsWhatTheyPointTo)
{
    Tree tree;
    std::filesystem::create_directory_symlink(tree / "Drums", tree / "to drums");
    std::filesystem::create_symlink(tree / "beat 2.tbx", tree / "to beat");
    std::filesystem::create_symlink(tree / "nowhere", tree / "broken");
    DirectoryListing listing;
    ASSERT_EQ(listing.Read(tree.root.Path()), B_OK);
    const DirectoryItem& toDrums = listing.Items()[listing.IndexOf("to drums")];
    EXPECT_TRUE(toDrums.isDirectory);
    EXPECT_TRUE(toDrums.isLink);
    EXPECT_LT(listing.IndexOf("to drums"), listing.IndexOf("beat 2.tbx")) << "among the folders";
    const DirectoryItem& toBeat = listing.Items()[listing.IndexOf("to beat")];
    EXPECT_FALSE(toBeat.isDirectory);
    // The size is that of the target, not of the link itself.
    EXPECT_EQ(toBeat.size, 2048);
    ASSERT_GE(listing.IndexOf("broken"), 0) << "a broken link is still listed";
    EXPECT_FALSE(listing.Items()[listing.IndexOf("broken")].isDirectory);
}

TEST(DirectoryListingTest, AFolderThatCannotBeReadListsNothingAndSaysWhy)
{
    Tree tree;
    struct Case {
        std::string path;
        status_t status;
    };
    const Case cases[] = {
        {tree / "readme.txt", B_NOT_A_DIRECTORY},
        {tree / "vanished", B_ENTRY_NOT_FOUND},
    };
    for (const Case& c : cases) {
        DirectoryListing listing;
        EXPECT_EQ(listing.Read(c.path), c.status) << c.path;
        // The status stays with the listing after Read has returned it, and nothing is listed
        // beside an error.
        EXPECT_EQ(listing.Status(), c.status);
        EXPECT_EQ(listing.CountItems(), 0);
    }
}

// Lets folders through and keeps only files that end in ".tbx", counting on the way how often a
// node came along.
class SuffixFilter : public BRefFilter {
public:
    bool Filter(const entry_ref* ref, BNode* node, struct stat* info, const char*) override
    {
        seenNodes += node != nullptr ? 1 : 0;
        if (S_ISDIR(info->st_mode))
            return true;
        // The length is tested first because size() - 4 would wrap around for shorter names. A
        // file called just ".tbx" is turned down as well.
        return ref->name.size() > 4 && ref->name.compare(ref->name.size() - 4, 4, ".tbx") == 0;
    }
    int seenNodes = 0;
};

TEST(DirectoryListingTest, AFilterDecidesWhatIsListed)
{
    Tree tree;
    SuffixFilter filter;
    DirectoryListing listing;
    ASSERT_EQ(listing.Read(tree.root.Path(), &filter), B_OK);
    EXPECT_EQ(listing.IndexOf("readme.txt"), -1);
    EXPECT_GE(listing.IndexOf("beat 2.tbx"), 0);
    EXPECT_GE(listing.IndexOf("Drums"), 0);
    // Seven are the visible entries of the tree. The refused "readme.txt" is among them, so the
    // filter sees entries before they are dropped.
    EXPECT_EQ(filter.seenNodes, 7) << "every listed candidate comes with its open node";
}

}   // namespace
