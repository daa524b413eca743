#pragma once
// Decides which entries a file panel lists. Directories that are left out
// cannot be entered either.

#include <sys/stat.h>

#include "EntryRef.h"

class BNode;

class BRefFilter {
public:
    virtual ~BRefFilter() = default;
    // True to list the entry. `node` is open on the entry (its target, for a
    // link) when it could be opened, else null; `stat` describes the entry
    // itself; `mimeType` is its file type, "" when it has none.
    virtual bool Filter(const entry_ref* ref, BNode* node, struct stat* stat,
        const char* mimeType) = 0;
};
