#pragma once
// Messages stored in files in their flattened form, such as a program's
// documents and preferences. Reading is bounded, so a huge or endless file cannot
// exhaust memory; writing replaces the whole file atomically, so a crash or
// a full disk leaves the previous content in place.

#include <DataIO.h>
#include <Message.h>
#include <SupportDefs.h>

// Reads one flattened message from the start of `input`. B_BAD_DATA when
// the input holds more than `maxSize` bytes or is not a flattened message
// (`message` is then empty), or the read error.
[[nodiscard]] status_t ReadMessageFrom(BPositionIO& input, BMessage* message, off_t maxSize);

// Opens `path` read-only and reads it as above. The error of opening comes
// back as it is, so callers can tell a file they cannot open from one whose
// content is damaged (B_BAD_DATA).
[[nodiscard]] status_t ReadMessageFile(const char* path, BMessage* message, off_t maxSize);

// Replaces the file at `path` by `message` in flattened form.
[[nodiscard]] status_t WriteMessageFile(const char* path, const BMessage& message);
