#pragma once
// The entries of one directory as a file panel lists them: folders first,
// then everything else, each group in the order a person expects (letters
// without regard to case, runs of digits by their value, so "Beat 2" comes
// before "Beat 10"). Hidden entries (names starting with ".") are left out.
// A link counts as what it points to; a broken link as a file.
//
// A directory that cannot be read leaves the listing empty and its reason
// in Status().

#include <sys/types.h>

#include <string>
#include <vector>

#include "EntryRef.h"
#include "SupportDefs.h"

class BRefFilter;

struct DirectoryItem {
    std::string name;
    entry_ref ref;
    bool isDirectory = false;   // also a link to one
    bool isLink = false;
    off_t size = 0;             // of the file (the link's target)
};

class DirectoryListing {
public:
    // Reads `path` (absolute) anew. The filter, when given, decides for
    // every entry; it is not kept.
    [[nodiscard]] status_t Read(const std::string& path, BRefFilter* filter = nullptr);

    status_t Status() const { return fStatus; }
    const std::string& Path() const { return fPath; }
    const std::vector<DirectoryItem>& Items() const { return fItems; }
    int32 CountItems() const { return static_cast<int32>(fItems.size()); }
    // The index of the item of that name, -1 when there is none.
    int32 IndexOf(const std::string& name) const;

    // The listing's order: true when `a` comes before `b`.
    static bool Before(const DirectoryItem& a, const DirectoryItem& b);
    // Compares names as people read them: < 0, 0 or > 0.
    static int CompareNames(const std::string& a, const std::string& b);

private:
    static bool Accept(BRefFilter* filter, const DirectoryItem& item, const std::string& path);

    std::string fPath;
    status_t fStatus = B_NO_INIT;
    std::vector<DirectoryItem> fItems;
};
