#pragma once
// Replacing a file's whole content so that, whatever happens, the file holds
// either the old content or the complete new one.
//
// atomic_replace_file(path, writer):
// 1. creates a temporary file in the same directory, with the mode of the
//    file it replaces, or 0644 for a new file (and, where permitted, the
//    same owner and group); where the file system offers unnamed files it
//    has no name yet, else it gets a fresh one (exclusive create, so nothing
//    existing is touched);
// 2. removes the temporaries of the same target that processes which died
//    during a save left behind (never one a running save still writes);
// 3. lets `writer` write the content into it, from position 0;
// 4. flushes it to the device (fsync);
// 5. renames it over `path` (an unnamed file is first linked under a
//    temporary name), closes it and flushes the directory.
// If any step before the rename fails (the writer's own status included, or
// an exception leaving the writer), the temporary file is removed, `path` is
// untouched, and the step's status is answered. A failure to close the file
// or to flush the directory after the rename is answered too, although the
// new content is then already in place. A process killed during the save
// leaves `path` whole, old or new, and at most a temporary that the next
// save of the same target removes. When `path` is a symbolic link, the file
// it points to is replaced and the link stays (a link to nothing answers
// B_ENTRY_NOT_FOUND). B_IS_A_DIRECTORY or B_NOT_ALLOWED when `path` is not a
// regular file; B_PERMISSION_DENIED when the caller may not write the file
// it replaces, even where the directory would allow the rename. The new file
// carries none of the old one's extended attributes.

#include <functional>

#include "DataIO.h"
#include "SupportDefs.h"

using AtomicWriter = std::function<status_t(BPositionIO& output)>;

// Where the new content waits before it takes the name. Automatic: an
// unnamed file where the file system offers one, else a named temporary.
// Named: always the named temporary, as on file systems without unnamed
// files.
enum class AtomicStaging { Automatic, Named };

[[nodiscard]] status_t atomic_replace_file(const char* path, const AtomicWriter& writer);
[[nodiscard]] status_t atomic_replace_file(const char* path, const AtomicWriter& writer, AtomicStaging staging);
// The same with a block of bytes as the new content.
[[nodiscard]] status_t atomic_replace_file(const char* path, const void* data, size_t size);
