#pragma once
// A named location in the file system, which may or may not exist.
//
// Setting an entry needs its parent directory to exist (B_ENTRY_NOT_FOUND or
// B_NOT_A_DIRECTORY otherwise); the entry itself need not. The questions
// Exists, IsFile, IsDirectory and IsSymLink look at the entry itself: a
// symbolic link is a link, unless the entry was set with traverse = true, in
// which case it names the link's final target.

#include <sys/types.h>

#include <ctime>
#include <string>

#include "EntryRef.h"
#include "SupportDefs.h"

class BDirectory;
class BPath;

class BEntry {
public:
    BEntry() = default;
    explicit BEntry(const char* path, bool traverse = false);
    BEntry(const BDirectory* directory, const char* path, bool traverse = false);
    explicit BEntry(const entry_ref* ref, bool traverse = false);

    [[nodiscard]] status_t InitCheck() const { return fStatus; }
    status_t SetTo(const char* path, bool traverse = false);
    status_t SetTo(const BDirectory* directory, const char* path, bool traverse = false);
    status_t SetTo(const entry_ref* ref, bool traverse = false);
    void Unset();

    bool Exists() const;
    bool IsFile() const;
    bool IsDirectory() const;
    bool IsSymLink() const;

    // B_ENTRY_NOT_FOUND for the root, which has no reference.
    [[nodiscard]] status_t GetRef(entry_ref* ref) const;
    [[nodiscard]] status_t GetPath(BPath* path) const;
    // The leaf name; nullptr when uninitialised, "" for the root.
    const char* Name() const;
    // Copies the leaf name into a buffer of B_FILE_NAME_LENGTH bytes.
    [[nodiscard]] status_t GetName(char* buffer) const;
    // B_ENTRY_NOT_FOUND for the root.
    [[nodiscard]] status_t GetParent(BEntry* parent) const;
    [[nodiscard]] status_t GetParent(BDirectory* parent) const;
    [[nodiscard]] status_t GetSize(off_t* size) const;
    [[nodiscard]] status_t GetModificationTime(time_t* time) const;

    // Removes the file, link or empty directory; the entry then names a
    // location that does not exist.
    [[nodiscard]] status_t Remove();
    // Moves the entry to `path`, taken relative to the entry's directory
    // when it is not absolute. Without clobber an existing target answers
    // B_FILE_EXISTS. On success the entry names the new location.
    [[nodiscard]] status_t Rename(const char* path, bool clobber = false);

    bool operator==(const BEntry& other) const;
    bool operator!=(const BEntry& other) const { return !(*this == other); }

private:
    status_t Fail(status_t status);
    status_t CheckStat(struct stat* info, bool follow) const;
    status_t ParentPath(BPath* parentPath) const;

    std::string fPath;   // absolute and normalised
    status_t fStatus = B_NO_INIT;
};
