#pragma once
// Limits and open modes of the storage classes.

#include "SupportDefs.h"

inline constexpr int32 B_FILE_NAME_LENGTH = 256;    // a leaf, with its terminator
inline constexpr int32 B_PATH_NAME_LENGTH = 4096;   // a whole path, with its terminator
inline constexpr int32 B_MIME_TYPE_LENGTH = 256;

// Open modes: one access mode, or'ed with any of the flags.
enum : uint32 {
    B_READ_ONLY = 0x0000,
    B_WRITE_ONLY = 0x0001,
    B_READ_WRITE = 0x0002,
    B_ACCESS_MODE_MASK = 0x0003,

    B_CREATE_FILE = 0x0100,      // create the file when it is missing
    B_ERASE_FILE = 0x0200,       // truncate an existing file to zero bytes
    B_FAIL_IF_EXISTS = 0x0400,   // with B_CREATE_FILE: B_FILE_EXISTS if it is there
    B_OPEN_AT_END = 0x0800,      // start at the end of the file (see BFile)
};
