#pragma once
// A reference to a file system entry. This system has no inode numbers to
// refer to, so a reference is the directory's absolute path and the entry's
// leaf name. An entry_ref may name an entry that does not exist (yet).

#include <string>

#include "SupportDefs.h"

struct entry_ref {
    std::string directory;   // absolute path of the containing directory
    std::string name;        // leaf name, without a slash; empty when unset

    entry_ref() = default;
    entry_ref(const char* dir, const char* leaf);

    // Rejects a leaf that is empty, "." or "..", or holds a slash.
    status_t set_name(const char* leaf);
    bool IsSet() const { return !name.empty(); }
    // directory + "/" + name.
    std::string Path() const;

    bool operator==(const entry_ref& other) const = default;
};
