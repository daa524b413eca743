#pragma once
// Status values. B_OK is zero; every error is negative. Errors that come
// from the C library are mapped by status_from_errno, so code above the
// platform layer never sees a raw errno.

#include <cstdint>

enum : int32_t {
    B_OK = 0,
    B_NO_ERROR = 0,

    B_GENERAL_ERROR_BASE = INT32_MIN,
    B_NO_MEMORY = B_GENERAL_ERROR_BASE,
    B_IO_ERROR,
    B_PERMISSION_DENIED,
    B_BAD_INDEX,
    B_BAD_TYPE,
    B_BAD_VALUE,
    B_MISMATCHED_VALUES,
    B_NAME_NOT_FOUND,
    B_NAME_IN_USE,
    B_TIMED_OUT,
    B_INTERRUPTED,
    B_WOULD_BLOCK,
    B_CANCELED,
    B_NO_INIT,
    B_NOT_ALLOWED,
    B_BAD_DATA,
    B_UNSUPPORTED,
    B_BUSY,
    B_BAD_THREAD_ID,
    B_BAD_PORT_ID,
    B_BAD_HANDLER,
    B_DUPLICATE_REPLY,
    B_MESSAGE_TO_SELF,
    B_NO_REPLY,

    B_STORAGE_ERROR_BASE = INT32_MIN + 0x6000,
    B_FILE_ERROR = B_STORAGE_ERROR_BASE,
    B_FILE_EXISTS,
    B_ENTRY_NOT_FOUND,
    B_NAME_TOO_LONG,
    B_NOT_A_DIRECTORY,
    B_DIRECTORY_NOT_EMPTY,
    B_DEVICE_FULL,
    B_READ_ONLY_DEVICE,
    B_IS_A_DIRECTORY,
    B_NO_MORE_FDS,
    B_LINK_LIMIT,
    B_BUFFER_OVERFLOW,

    B_ERROR = -1,
};

// A short English text for a status value, as strerror does for errno.
const char* strerror_status(int32_t status);

// Maps an errno value (positive) to the status that stands for it.
int32_t status_from_errno(int err);
