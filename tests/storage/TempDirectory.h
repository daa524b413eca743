/*
 * Gives each test that derives from the fixture a directory of its own, whose path fRoot holds
 * from SetUp to TearDown; the static helpers write and read whole files at paths such as In()
 * builds.
 */
#pragma once
// A fresh directory below /tmp for one test, removed with everything in it
// when the test ends, passed or failed.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

class TempDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern must be writable and holds the real
        // path afterwards.
        std::string pattern = "/tmp/tbx-storage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        fRoot = pattern;
    }

    void TearDown() override
    {
        // Has to precede remove_all, which cannot empty a directory its owner may not write or
        // search.
        OpenUp(fRoot);
        std::error_code ignored;
        std::filesystem::remove_all(fRoot, ignored);
    }

    std::string In(const std::string& leaf) const { return fRoot + "/" + leaf; }
    const std::string& Root() const { return fRoot; }

    static void WriteText(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    // Tests may lock directories; unlocked, they can be removed.
    static void OpenUp(const std::filesystem::path& directory)
    {
        std::error_code ignored;
        // Rights are added before the listing below, which a locked directory would refuse.
        std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add, ignored);
        for (const auto& item : std::filesystem::directory_iterator(directory, ignored)) {
            // is_directory follows links, so the second check keeps the walk inside the tree.
            if (item.is_directory(ignored) && !item.is_symlink(ignored))
                OpenUp(item.path());
        }
    }

    std::string fRoot;
};
