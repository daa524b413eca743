#pragma once
// Messages as they arrived at a recorder (an application, window, view or
// looper of a test), copied. A looper's thread writes, the test's reads.

#include <mutex>
#include <vector>

#include "Message.h"

class MessageLog {
public:
    void Add(const BMessage& message);
    void Clear();

    std::vector<BMessage> Messages() const;
    std::vector<uint32> Codes() const;
    // The first "be:value" of each message, in order (-1 where none).
    std::vector<int32> Values() const;
    int32 Count(uint32 what) const;
    // The last message with this code; an empty message when there is none.
    BMessage Last(uint32 what) const;

private:
    mutable std::mutex fLock;
    std::vector<BMessage> fMessages;
};

// The platform's own messages (input, window changes) have codes that start
// with '_'; everything else a recorder gets is the program's.
inline bool is_system_code(uint32 what)
{
    return (what >> 24) == '_';
}
