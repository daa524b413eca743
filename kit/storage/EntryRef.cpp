/*
 * Builds and joins directory and leaf pairs as plain text, without looking at the file system.
 */
#include "EntryRef.h"

#include <cstring>

entry_ref::entry_ref(const char* dir, const char* leaf)
    : directory(dir != nullptr ? dir : "")
{
    // A rejected leaf leaves the name empty, so IsSet answers false.
    if (set_name(leaf) != B_OK)
        name.clear();
}

status_t entry_ref::set_name(const char* leaf)
{
    if (leaf == nullptr || leaf[0] == '\0' || std::strchr(leaf, '/') != nullptr
        || std::strcmp(leaf, ".") == 0 || std::strcmp(leaf, "..") == 0)
        return B_BAD_VALUE;
    name = leaf;
    return B_OK;
}

std::string entry_ref::Path() const
{
    // Avoids a double slash: "/" and "tmp" give "/tmp".
    if (directory.empty() || directory == "/")
        return "/" + name;
    return directory + "/" + name;
}
