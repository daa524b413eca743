/*
 * Reads one directory into rows and sorts them for display. Read walks the entries, follows each
 * link to learn its kind and size, asks the filter through Accept and sorts what is left with
 * Before. Before falls back on CompareNames, which walks two names side by side and hands digit
 * runs to CompareNumbers. An index from IndexOf holds until the next Read, which replaces the
 * rows.
 */
#include "DirectoryListing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "Directory.h"
#include "Entry.h"
#include "Node.h"
#include "NodeInfo.h"
#include "RefFilter.h"
#include "StorageDefs.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    // tolower is undefined for negative values other than EOF, and a char above 127 may be
    // negative, hence the cast.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Compares the digit runs starting at a[i] and b[j] by value and moves past
// them; 0 when they are equal in value.
int CompareNumbers(const std::string& a, size_t* i, const std::string& b, size_t* j)
{
    size_t startA = *i, startB = *j;
    while (startA < a.size() && a[startA] == '0')
        startA++;
    while (startB < b.size() && b[startB] == '0')
        startB++;
    size_t endA = startA, endB = startB;
    while (endA < a.size() && IsDigit(a[endA]))
        endA++;
    while (endB < b.size() && IsDigit(b[endB]))
        endB++;
    *i = endA;
    *j = endB;
    // With leading zeros gone the longer run is the larger number, so nothing is converted and no
    // run can overflow: "10" beats "2" by length, while "12" and "15" need the digit comparison
    // below.
    if (endA - startA != endB - startB)
        return endA - startA < endB - startB ? -1 : 1;
    int order = a.compare(startA, endA - startA, b, startB, endB - startB);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}   // namespace

int DirectoryListing::CompareNames(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            if (int order = CompareNumbers(a, &i, b, &j))
                return order;
            // Both indexes now stand behind their runs, which had at least one digit each, so the
            // loop moves forward.
            continue;
        }
        char x = Lower(a[i]), y = Lower(b[j]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        i++;
        j++;
    }
    // One name ran out first and matched so far: "Beat" comes before "Beat 2".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Equal to a reader ("a" and "A", "7" and "07"): the bytes decide, so
    // that the order is total.
    int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool DirectoryListing::Before(const DirectoryItem& a, const DirectoryItem& b)
{
    if (a.isDirectory != b.isDirectory)
        return a.isDirectory;
    return CompareNames(a.name, b.name) < 0;
}

status_t DirectoryListing::Read(const std::string& path, BRefFilter* filter)
{
    fPath = path;
    fItems.clear();
    BDirectory directory(path.c_str());
    fStatus = directory.InitCheck();
    if (fStatus != B_OK)
        return fStatus;
    entry_ref ref;
    status_t status;
    while ((status = directory.GetNextRef(&ref)) == B_OK) {
        if (ref.name.empty() || ref.name[0] == '.')
            continue;
        // An entry that vanished since the listing named it is skipped.
        BEntry entry(&ref);
        if (entry.InitCheck() != B_OK || !entry.Exists())
            continue;
        DirectoryItem item;
        item.name = ref.name;
        item.ref = ref;
        item.isLink = entry.IsSymLink();
        // This entry follows the link, while the one above stays on the link itself; isLink needs
        // the first, kind and size the second.
        BEntry target(&ref, true);
        item.isDirectory = target.IsDirectory();
        // A file whose size cannot be read is listed with size 0.
        if (!item.isDirectory && target.GetSize(&item.size) != B_OK)
            item.size = 0;
        if (Accept(filter, item, path))
            fItems.push_back(std::move(item));
    }
    // B_ENTRY_NOT_FOUND is the normal end of the walk; any other status is an error.
    if (status != B_ENTRY_NOT_FOUND) {
        // The listing broke off: show nothing rather than a part.
        fItems.clear();
        fStatus = status;
        return fStatus;
    }
    std::sort(fItems.begin(), fItems.end(), Before);
    return B_OK;
}

bool DirectoryListing::Accept(BRefFilter* filter, const DirectoryItem& item,
    const std::string& path)
{
    if (filter == nullptr)
        return true;
    std::string full = path == "/" ? "/" + item.name : path + "/" + item.name;
    // Stays all zeros if lstat fails. For a link it describes the link, unlike isDirectory, which
    // describes the target.
    struct stat info = {};
    lstat(full.c_str(), &info);
    BNode node(&item.ref);
    char type[B_MIME_TYPE_LENGTH] = "";
    if (node.InitCheck() == B_OK) {
        BNodeInfo nodeInfo(&node);
        if (nodeInfo.GetType(type) != B_OK)
            type[0] = '\0';
    }
    // The filter gets a copy because it takes a pointer it could write through.
    entry_ref ref = item.ref;
    return filter->Filter(&ref, node.InitCheck() == B_OK ? &node : nullptr, &info, type);
}

int32 DirectoryListing::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < fItems.size(); i++)
        if (fItems[i].name == name)
            return static_cast<int32>(i);
    return -1;
}
