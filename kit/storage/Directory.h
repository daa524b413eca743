#pragma once
// An open directory: its entries one by one, and new files and directories
// in it.
//
// Listing answers every entry except "." and ".."; names are passed on as
// the bytes the file system holds (UTF-8 or not). A directory that cannot be
// opened or read leaves an error status (B_PERMISSION_DENIED,
// B_NOT_A_DIRECTORY, B_ENTRY_NOT_FOUND, ...) in InitCheck() or the call's
// answer.

#include <dirent.h>
#include <sys/types.h>

#include <memory>

#include "Node.h"

class BEntry;
class BFile;
class BPath;

class BDirectory : public BNode {
public:
    BDirectory() = default;
    explicit BDirectory(const char* path);
    explicit BDirectory(const entry_ref* ref);
    explicit BDirectory(const BEntry* entry);
    BDirectory(const BDirectory* directory, const char* path);
    ~BDirectory() override;

    status_t SetTo(const char* path);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const BDirectory* directory, const char* path);
    void Unset();

    [[nodiscard]] status_t GetEntry(BEntry* entry) const;
    [[nodiscard]] status_t GetPath(BPath* path) const;

    // The next entry of the listing; B_ENTRY_NOT_FOUND after the last one.
    [[nodiscard]] status_t GetNextEntry(BEntry* entry, bool traverse = false);
    [[nodiscard]] status_t GetNextRef(entry_ref* ref);
    status_t Rewind();
    // The number of entries; does not disturb the listing. Negative on error.
    int32 CountEntries() const;
    // Whether an entry of that name (or relative path) exists here.
    bool Contains(const char* path) const;

    // Creates (or, unless failIfExists, truncates) a file and opens it
    // read-write into `file`, which may be null.
    [[nodiscard]] status_t CreateFile(const char* path, BFile* file, bool failIfExists = false);
    // Creates a directory and opens it into `directory`, which may be null.
    [[nodiscard]] status_t CreateDirectory(const char* path, BDirectory* directory);

private:
    status_t OpenListing();

    struct DirCloser {
        void operator()(DIR* stream) const { closedir(stream); }
    };
    std::unique_ptr<DIR, DirCloser> fListing;
};

// Creates the directory and every missing parent, like mkdir -p; B_OK when it
// exists already. `mode` is reduced by the umask.
[[nodiscard]] status_t create_directory(const char* path, mode_t mode);
