/*
 * Turns paths, directories, refs and entries into one absolute, normalised string. The SetTo
 * overloads first reset the object, then funnel into the text version, which adds the working
 * directory and leaf as needed and calls normalise. Append goes through normalise too, so the
 * other methods can rely on a leading slash and on no trailing one except in the root.
 */
#include "Path.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "Directory.h"
#include "Entry.h"
#include "StorageDefs.h"

namespace {

// Doubles the buffer for as long as getcwd reports ERANGE, so a directory deeper than PATH_MAX
// still works; other errors are returned.
status_t working_directory(std::string* directory)
{
    std::vector<char> buffer(PATH_MAX);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return status_from_errno(errno);
        buffer.resize(buffer.size() * 2);
    }
    *directory = buffer.data();
    return B_OK;
}

// Normalises an absolute path by its text.
status_t normalise(const std::string& absolute, std::string* result)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits at each slash: "/a/../b" yields "", "a", ".." and "b", which leaves "b" and gives
    // "/b". At the last part `end` is the size, so `start` passes it and the loop ends.
    while (start <= absolute.size()) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos)
            end = absolute.size();
        std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            // The limit counts the terminator, so a component may have at most 255 bytes.
            if (part.size() >= size_t(B_FILE_NAME_LENGTH))
                return B_NAME_TOO_LONG;
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string joined;
    for (const auto& part : parts)
        joined += "/" + part;
    if (joined.empty())
        joined = "/";
    // Measured after normalising, so a longer input that shrinks below the limit is accepted.
    // `result` is written only on success.
    if (joined.size() >= size_t(B_PATH_NAME_LENGTH))
        return B_NAME_TOO_LONG;
    *result = joined;
    return B_OK;
}

} // namespace

BPath::BPath(const char* path, const char* leaf)
{
    SetTo(path, leaf);
}

BPath::BPath(const BDirectory* directory, const char* leaf)
{
    SetTo(directory, leaf);
}

BPath::BPath(const entry_ref* ref)
{
    SetTo(ref);
}

BPath::BPath(const BEntry* entry)
{
    SetTo(entry);
}

status_t BPath::SetTo(const char* path, const char* leaf)
{
    Unset();
    if (path == nullptr || path[0] == '\0')
        return fStatus = B_BAD_VALUE;
    if (leaf != nullptr && leaf[0] == '/')
        return fStatus = B_BAD_VALUE;
    std::string full = path;
    if (full[0] != '/') {
        std::string directory;
        status_t status = working_directory(&directory);
        if (status != B_OK)
            return fStatus = status;
        // A working directory of "/" gives a double slash here, which normalise removes.
        full = directory + "/" + full;
    }
    // The leaf may hold several components, and ".." in it counts: "/a" with "../b" becomes "/b".
    if (leaf != nullptr && leaf[0] != '\0')
        full += "/" + std::string(leaf);
    std::string normal;
    status_t status = normalise(full, &normal);
    if (status != B_OK)
        return fStatus = status;
    fPath = normal;
    return fStatus = B_OK;
}

status_t BPath::SetTo(const BDirectory* directory, const char* leaf)
{
    Unset();
    if (directory == nullptr || directory->InitCheck() != B_OK)
        return fStatus = B_BAD_VALUE;
    // A separate object holds the directory's path, because the SetTo below clears this one before
    // reading its argument.
    BPath directoryPath;
    status_t status = directory->GetPath(&directoryPath);
    if (status != B_OK)
        return fStatus = status;
    return SetTo(directoryPath.Path(), leaf);
}

status_t BPath::SetTo(const entry_ref* ref)
{
    Unset();
    if (ref == nullptr || !ref->IsSet())
        return fStatus = B_BAD_VALUE;
    return SetTo(ref->Path().c_str());
}

status_t BPath::SetTo(const BEntry* entry)
{
    Unset();
    if (entry == nullptr)
        return fStatus = B_BAD_VALUE;
    entry_ref ref;
    status_t status = entry->GetRef(&ref);
    if (status != B_OK)
        return fStatus = status;
    return SetTo(&ref);
}

void BPath::Unset()
{
    fPath.clear();
    fStatus = B_NO_INIT;
}

// Unlike SetTo, a failure leaves the path as it was, since the new text is built aside and
// assigned last. An empty string changes nothing.
status_t BPath::Append(const char* relativePath)
{
    if (fStatus != B_OK)
        return B_NO_INIT;
    if (relativePath == nullptr || relativePath[0] == '/')
        return B_BAD_VALUE;
    std::string normal;
    status_t status = normalise(fPath + "/" + relativePath, &normal);
    if (status != B_OK)
        return status;
    fPath = normal;
    return B_OK;
}

const char* BPath::Path() const
{
    return fStatus == B_OK ? fPath.c_str() : nullptr;
}

const char* BPath::Leaf() const
{
    if (fStatus != B_OK)
        return nullptr;
    // For "/a/b" the last slash is at 2, so the leaf starts at 3; for "/" the result points at the
    // terminator. The pointer leads into fPath and must not be used after the path changes.
    return fPath.c_str() + fPath.rfind('/') + 1;
}

status_t BPath::GetParent(BPath* parent) const
{
    if (parent == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK) {
        parent->Unset();
        return B_NO_INIT;
    }
    if (fPath == "/") {
        parent->Unset();
        return B_ENTRY_NOT_FOUND;
    }
    size_t slash = fPath.rfind('/');
    // The front part of a normal path is itself normal, so normalise is not needed. `parent` may
    // be this object, as the slash is found and the text copied before the assignment.
    parent->fPath = slash == 0 ? "/" : fPath.substr(0, slash);
    parent->fStatus = B_OK;
    return B_OK;
}

status_t BPath::GetRef(entry_ref* ref) const
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return B_NO_INIT;
    if (fPath == "/")
        return B_ENTRY_NOT_FOUND;
    size_t slash = fPath.rfind('/');
    ref->directory = slash == 0 ? "/" : fPath.substr(0, slash);
    return ref->set_name(fPath.c_str() + slash + 1);
}

// All uninitialised paths are equal, whatever made them so.
bool BPath::operator==(const BPath& other) const
{
    if (fStatus != B_OK || other.fStatus != B_OK)
        return (fStatus != B_OK) == (other.fStatus != B_OK);
    return fPath == other.fPath;
}

// Compares with the text as given, without normalising it: "/a/" does not equal the path "/a".
// Null equals an uninitialised path.
bool BPath::operator==(const char* path) const
{
    if (path == nullptr)
        return fStatus != B_OK;
    return fStatus == B_OK && fPath == path;
}
