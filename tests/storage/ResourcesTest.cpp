/*
 * Checks that BResources finds data built into the program by type together with name, id or
 * index, and that the bytes equal those of the source files. The fixture works on a small table of
 * four resources, made for these tests, whose order fixes the ids. Other tests look at an object
 * without a table and at the program's own resources. The source files are opened below
 * TBX_SOURCE_DIR, so the source tree must be present when the tests run.
 */
#include <Resources.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// Makes the table function that the fixture calls known here. It stands outside the unnamed
// namespace, where a declared function would be a different one, local to this code.
TBX_DECLARE_RESOURCE_TABLE(storage_test);

namespace {

// Opened as binary, so that no line ending is translated and the bytes can be compared one by one.
std::string source_file(const char* leaf)
{
    std::ifstream in(std::string(TBX_SOURCE_DIR) + "/tests/storage/data/" + leaf,
        std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ResourcesTest : public ::testing::Test {
protected:
    BResources fResources{tbx_resource_table_storage_test()};
};

} // namespace

TEST_F(ResourcesTest, FoundByNameWithTheFilesBytes)
{
    // The types are four characters packed into one integer, so the space in 'PNG ' is part of the
    // code.
    struct {
        type_code type;
        const char* name;
        const char* file;
    } cases[] = {
        {'PNG ', "pixel", "pixel.png"},
        {'TEXT', "greeting", "greeting.txt"},
        {'TEXT', "empty", "empty.bin"},
        {'ICON', "BEOS:L:application/x-tamborix-song", "icon.bin"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::string expected = source_file(test.file);
        // A value that no resource has, to show that the size is really written, also when it is
        // 0.
        size_t size = 12345;
        const void* data = fResources.LoadResource(test.type, test.name, &size);
        // An empty resource still has an address; null is reserved for "not found".
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(size, expected.size());
        EXPECT_EQ(std::memcmp(data, expected.data(), size), 0);
        // The extra zero lies just behind the data and is not part of the size. It allows a text
        // resource to be used directly as a C string, as done after the loop.
        EXPECT_EQ(static_cast<const char*>(data)[size], '\0');   // terminated
        EXPECT_TRUE(fResources.HasResource(test.type, test.name));
    }
    EXPECT_STREQ(static_cast<const char*>(fResources.LoadResource('TEXT', "greeting", nullptr)),
        "Hallo, Trommel!\n");
}

TEST_F(ResourcesTest, FoundByIdInTheOrderGiven)
{
    size_t size = 0;
    // Pointers are compared, not contents: both lookups must lead to the same stored bytes. Ids
    // start at 1 and run on across the types, so "greeting" is 2 as the second resource of the
    // table, although it is the first 'TEXT'.
    EXPECT_EQ(fResources.LoadResource('PNG ', 1, &size), fResources.LoadResource('PNG ', "pixel", nullptr));
    EXPECT_EQ(fResources.LoadResource('TEXT', 2, nullptr), fResources.LoadResource('TEXT', "greeting", nullptr));
    const void* data = nullptr;
    ASSERT_EQ(fResources.FindResource('ICON', 4, &data, &size), B_OK);
    EXPECT_EQ(size, 1024u);
    const char* name = nullptr;
    // With a name and a size as the only results, the number is an id: 3 is "empty". The longer
    // form that also returns the id takes an index within the type instead.
    ASSERT_TRUE(fResources.GetResourceInfo('TEXT', 3, &name, &size));
    EXPECT_STREQ(name, "empty");
    EXPECT_EQ(size, 0u);
}

TEST_F(ResourcesTest, UnknownResourcesAreErrors)
{
    size_t size = 99;
    EXPECT_EQ(fResources.LoadResource('PNG ', "no such picture", &size), nullptr);
    // A failed lookup sets the size to 0, so the 99 from before cannot be mistaken for a length.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(fResources.LoadResource('BBMP', "pixel", nullptr), nullptr);   // wrong type
    EXPECT_EQ(fResources.LoadResource('PNG ', 2, nullptr), nullptr);        // id of another type
    EXPECT_FALSE(fResources.HasResource('PNG ', "Pixel"));
    // Loading with a null name simply finds nothing, while FindResource, which has a status to
    // return, calls it a bad value.
    EXPECT_EQ(fResources.LoadResource('PNG ', static_cast<const char*>(nullptr), nullptr), nullptr);
    // A non-null address to begin with, so that the check can show that a failed search clears the
    // pointer.
    const void* data = &size;
    EXPECT_EQ(fResources.FindResource('PNG ', "no such picture", &data, &size), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(fResources.FindResource('PNG ', static_cast<const char*>(nullptr), &data, &size),
        B_BAD_VALUE);
    EXPECT_EQ(fResources.FindResource('PNG ', 77, &data, &size), B_ENTRY_NOT_FOUND);
}

TEST_F(ResourcesTest, InfoByIndex)
{
    ASSERT_EQ(fResources.CountResources(), 4);
    type_code type = 0;
    int32 id = 0;
    const char* name = nullptr;
    size_t size = 0;
    // Indexes start at 0 and ids at 1, so index 3 is the last of four resources and has id 4.
    // Index 4 and negative ones are refused.
    ASSERT_TRUE(fResources.GetResourceInfo(3, &type, &id, &name, &size));
    EXPECT_EQ(type, type_code('ICON'));
    EXPECT_EQ(id, 4);
    EXPECT_STREQ(name, "BEOS:L:application/x-tamborix-song");
    EXPECT_FALSE(fResources.GetResourceInfo(4, &type, &id, &name, &size));
    EXPECT_FALSE(fResources.GetResourceInfo(-1, &type, &id, &name, &size));

    // Here the index counts within the type. Index 1 is the second 'TEXT', whose id is 3, and
    // index 2 is already past the end.
    ASSERT_TRUE(fResources.GetResourceInfo('TEXT', 1, &id, &name, &size));   // second TEXT
    EXPECT_EQ(id, 3);
    EXPECT_FALSE(fResources.GetResourceInfo('TEXT', 2, &id, &name, &size));
    ASSERT_TRUE(fResources.GetResourceInfo('PNG ', "pixel", &id, &size));
    EXPECT_EQ(id, 1);
}

TEST(Resources, WithoutATableNothingIsFound)
{
    BResources none;
    EXPECT_EQ(none.InitCheck(), B_NO_INIT);
    EXPECT_EQ(none.CountResources(), 0);
    EXPECT_EQ(none.LoadResource('PNG ', "pixel", nullptr), nullptr);
    EXPECT_FALSE(none.GetResourceInfo(0, nullptr, nullptr, nullptr, nullptr));
}

TEST(Resources, TheProgramsOwnResourcesAreThere)
{
    BResources* resources = tbx_app_resources();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->InitCheck(), B_OK);
    // Repeated calls return the same object, so callers share it.
    EXPECT_EQ(resources, tbx_app_resources());
    // Every picture file is registered as 'PNG ' under its path below
    // resources/ without the extension.
    const char* name = nullptr;
    size_t size = 0;
    // Walks through the pictures by their index within the type until GetResourceInfo finds no
    // further one. The id is not needed, and null is passed for it.
    for (int32 index = 0; resources->GetResourceInfo('PNG ', index, nullptr, &name, &size);
         index++) {
        // Opened at its end, so that tellg gives the file size without reading the content.
        std::ifstream file(std::string(TBX_SOURCE_DIR) + "/resources/" + name + ".png",
            std::ios::binary | std::ios::ate);
        // Must come before tellg, which returns -1 for a stream that failed to open.
        ASSERT_TRUE(file.good()) << name;
        EXPECT_EQ(size_t(file.tellg()), size) << name;
    }
}
