#pragma once
// An absolute path in normal form.
//
// Every path is made absolute (a relative one is resolved against the working
// directory) and normalised by its text alone: empty components, "." and ".."
// are removed, so "/a//b/./c/../d" becomes "/a/b/d" and ".." at the root stays
// at the root. Symbolic links are not resolved and the entry need not exist,
// so a path can name a file that is still to be saved.
//
// An uninitialised path (default constructed, Unset(), or after a failed
// SetTo) answers B_NO_INIT from InitCheck() and nullptr from Path() and
// Leaf(); every other operation on it is harmless.

#include <string>

#include "EntryRef.h"
#include "SupportDefs.h"

class BDirectory;
class BEntry;

class BPath {
public:
    BPath() = default;
    explicit BPath(const char* path, const char* leaf = nullptr);
    BPath(const BDirectory* directory, const char* leaf);
    explicit BPath(const entry_ref* ref);
    explicit BPath(const BEntry* entry);

    [[nodiscard]] status_t InitCheck() const { return fStatus; }

    // B_BAD_VALUE for a null or empty path or an absolute leaf;
    // B_NAME_TOO_LONG when a component or the whole path is too long.
    status_t SetTo(const char* path, const char* leaf = nullptr);
    status_t SetTo(const BDirectory* directory, const char* leaf);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    void Unset();

    // Appends a relative path; B_NO_INIT on an uninitialised path.
    [[nodiscard]] status_t Append(const char* relativePath);

    const char* Path() const;
    // The last component; "" for the root.
    const char* Leaf() const;
    // B_ENTRY_NOT_FOUND for the root, B_NO_INIT when uninitialised.
    [[nodiscard]] status_t GetParent(BPath* parent) const;
    // B_ENTRY_NOT_FOUND for the root.
    [[nodiscard]] status_t GetRef(entry_ref* ref) const;

    bool operator==(const BPath& other) const;
    bool operator!=(const BPath& other) const { return !(*this == other); }
    bool operator==(const char* path) const;

private:
    std::string fPath;
    status_t fStatus = B_NO_INIT;
};
