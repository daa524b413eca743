#pragma once
// Replacing a file's whole content so that, whatever happens, the file holds
// either the old content or the complete new one.
//
// atomic_replace_file(path, writer):
// 1. creates a temporary file with a fresh name in the same directory
//    (exclusive create, so nothing existing is touched), with the mode of the
//    file it replaces, or 0644 for a new file (and, where permitted, the
//    same owner and group);
// 2. lets `writer` write the content into it, from position 0;
// 3. flushes it to the device (fsync) and closes it;
// 4. renames it over `path` and flushes the directory.
// If any step before the rename fails (the writer's own status included, or
// an exception leaving the writer), the temporary file is removed, `path` is
// untouched, and the step's status is answered. A failure to flush the
// directory after the rename is answered too, although the new content is
// then already in place. When `path` is a symbolic link, the file it points
// to is replaced and the link stays (a link to nothing answers
// B_ENTRY_NOT_FOUND). B_IS_A_DIRECTORY or B_NOT_ALLOWED when `path` is not a
// regular file; B_PERMISSION_DENIED when the caller may not write the file
// it replaces, even where the directory would allow the rename.

#include <functional>

#include "DataIO.h"
#include "SupportDefs.h"

using AtomicWriter = std::function<status_t(BPositionIO& output)>;

status_t atomic_replace_file(const char* path, const AtomicWriter& writer);
// The same with a block of bytes as the new content.
status_t atomic_replace_file(const char* path, const void* data, size_t size);
