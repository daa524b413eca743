#pragma once
// The file a replace writes its new content into before the content takes
// the target's name, and the sweeping of such files that dead processes left.
//
// Unnamed staging (Linux O_TMPFILE): the file has no name while it is
// written, so a process that dies then leaves nothing behind. Only at the
// commit it is linked under a temporary name beside the target and at once
// renamed over it.
// Named staging, used where the file system refuses unnamed files: the file
// is ".<leaf>.tmp-XXXXXX" beside the target from the start.
//
// Ownership of a named temporary: its creator holds an exclusive flock() on
// it from before it carries the name (unnamed staging) or from just after
// creating it (named staging, which then checks that the name still is its
// file) until it is renamed or removed. The kernel drops the lock when the
// holder dies, so a temporary that nobody holds a lock on is stale: its
// writer is gone. Whoever changes such a name holds its lock meanwhile.

#include <string>

#include "FileDescriptor.h"
#include "SupportDefs.h"

class TemporaryFile {
public:
    TemporaryFile() = default;
    // An uncommitted named temporary is removed, while still locked.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Opens the target's directory and creates the file in it; unnamed when
    // `allowUnnamed` and the file system offers it, else named.
    [[nodiscard]] status_t Create(const std::string& directory, const std::string& leaf, bool allowUnnamed);
    int Descriptor() const { return fFile.Get(); }
    int DirectoryDescriptor() const { return fDirectory.Get(); }
    bool IsUnnamed() const { return fUnnamed; }

    // Gives the written content the name `leaf` in the same directory,
    // replacing what had it in one step, then flushes the directory. The
    // content must have been flushed before.
    [[nodiscard]] status_t CommitAs(const std::string& leaf);

    // Removes the temporaries of `leaf` in `directory` that no living
    // process holds; best effort, failures leave a file where it is.
    static void SweepStale(int directory, const std::string& leaf);

private:
    status_t CreateUnnamed();
    status_t CreateNamed();
    status_t LinkUnnamed();
    std::string FreshName() const;

    std::string fPrefix;        // ".<leaf>.tmp-"
    FileDescriptor fDirectory;
    FileDescriptor fFile;
    std::string fName;          // empty while unnamed
    bool fUnnamed = false;
    bool fCommitted = false;
};
