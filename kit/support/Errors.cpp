/*
 * Turns status values into fixed English text and C library error numbers into status values, with
 * one switch for each and no shared state. A failing system call's errno goes through the second
 * function first, and the status it gives can then be shown through the first: ENOENT becomes
 * B_ENTRY_NOT_FOUND, which reads "No such file or directory".
 */
#include "Errors.h"

#include <cerrno>

// The answer points to a string literal, so it stays valid for the whole run and the caller must
// not free it.
const char* strerror_status(int32_t status)
{
    switch (status) {
        // B_NO_ERROR is zero as well, so it lands here; a case of its own would be a duplicate
        // label and not compile.
        case B_OK: return "No error";
        case B_ERROR: return "General error";
        case B_NO_MEMORY: return "Out of memory";
        case B_IO_ERROR: return "I/O error";
        case B_PERMISSION_DENIED: return "Permission denied";
        case B_BAD_INDEX: return "Index not in range for the data set";
        case B_BAD_TYPE: return "Bad argument type passed to function";
        case B_BAD_VALUE: return "Bad value";
        case B_MISMATCHED_VALUES: return "Mismatched values passed to function";
        case B_NAME_NOT_FOUND: return "Name not found";
        case B_NAME_IN_USE: return "Name in use";
        case B_TIMED_OUT: return "Operation timed out";
        case B_INTERRUPTED: return "Interrupted system call";
        case B_WOULD_BLOCK: return "Operation would block";
        case B_CANCELED: return "Operation canceled";
        case B_NO_INIT: return "Initialization failed";
        case B_NOT_ALLOWED: return "Operation not allowed";
        case B_BAD_DATA: return "Bad data";
        case B_UNSUPPORTED: return "Operation not supported";
        case B_BUSY: return "Device or resource busy";
        case B_BAD_THREAD_ID: return "No such thread";
        case B_BAD_PORT_ID: return "Bad port ID";
        case B_BAD_HANDLER: return "Bad handler";
        case B_DUPLICATE_REPLY: return "Duplicate reply";
        case B_MESSAGE_TO_SELF: return "Can't send message to self";
        case B_NO_REPLY: return "No reply";
        case B_FILE_ERROR: return "Bad file descriptor";
        case B_FILE_EXISTS: return "File or directory already exists";
        case B_ENTRY_NOT_FOUND: return "No such file or directory";
        case B_NAME_TOO_LONG: return "File or directory name too long";
        case B_NOT_A_DIRECTORY: return "Not a directory";
        case B_DIRECTORY_NOT_EMPTY: return "Directory not empty";
        case B_DEVICE_FULL: return "No space left on device";
        case B_READ_ONLY_DEVICE: return "Read-only file system";
        case B_IS_A_DIRECTORY: return "Is a directory";
        case B_NO_MORE_FDS: return "Too many open files";
        case B_LINK_LIMIT: return "Too many symbolic links";
        case B_BUFFER_OVERFLOW: return "Buffer overflow";
        // A number outside the enum still gets a text, so callers need no null check.
        default: return "Unknown error";
    }
}

// Takes the number as an argument and does not read errno itself, so the caller must pick errno up
// before another library call can change it. Several numbers may share one status, so the mapping
// cannot be reversed.
int32_t status_from_errno(int err)
{
    switch (err) {
        case 0: return B_OK;
        case ENOMEM: return B_NO_MEMORY;
        case EIO: return B_IO_ERROR;
        // EACCES (access refused) and EPERM (operation not permitted) become one status; callers
        // cannot tell them apart afterwards.
        case EACCES:
        case EPERM: return B_PERMISSION_DENIED;
        case EINVAL: return B_BAD_VALUE;
        case ETIMEDOUT: return B_TIMED_OUT;
        case EINTR: return B_INTERRUPTED;
        case EAGAIN: return B_WOULD_BLOCK;
        case ECANCELED: return B_CANCELED;
        case EBUSY: return B_BUSY;
        case ESRCH: return B_BAD_THREAD_ID;
        case ENOTSUP: return B_UNSUPPORTED;
        case EBADF: return B_FILE_ERROR;
        case EEXIST: return B_FILE_EXISTS;
        case ENOENT: return B_ENTRY_NOT_FOUND;
        case ENAMETOOLONG: return B_NAME_TOO_LONG;
        case ENOTDIR: return B_NOT_A_DIRECTORY;
        case ENOTEMPTY: return B_DIRECTORY_NOT_EMPTY;
        case ENOSPC: return B_DEVICE_FULL;
        case EROFS: return B_READ_ONLY_DEVICE;
        case EISDIR: return B_IS_A_DIRECTORY;
        // The limit of open files for the process (EMFILE) and for the whole system (ENFILE) give
        // the same status.
        case EMFILE:
        case ENFILE: return B_NO_MORE_FDS;
        case ELOOP: return B_LINK_LIMIT;
        case EOVERFLOW: return B_BUFFER_OVERFLOW;
        // An errno without a case still counts as a failure: EPIPE, for example, becomes B_ERROR,
        // which is -1.
        default: return B_ERROR;
    }
}
