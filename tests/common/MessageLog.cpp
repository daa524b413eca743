/*
 * Keeps copies of messages in arrival order behind one mutex, so a looper can add while a test
 * reads. Readers get copies, never references into the list, so later additions do not disturb
 * them.
 */
#include "MessageLog.h"

void MessageLog::Add(const BMessage& message)
{
    std::lock_guard<std::mutex> guard(fLock);
    fMessages.push_back(message);
}

void MessageLog::Clear()
{
    std::lock_guard<std::mutex> guard(fLock);
    fMessages.clear();
}

std::vector<BMessage> MessageLog::Messages() const
{
    std::lock_guard<std::mutex> guard(fLock);
    return fMessages;
}

std::vector<uint32> MessageLog::Codes() const
{
    std::vector<uint32> codes;
    // Messages() takes the lock itself; holding it here too would deadlock, as std::mutex is not
    // recursive.
    for (const BMessage& message : Messages())
        codes.push_back(message.what);
    return codes;
}

std::vector<int32> MessageLog::Values() const
{
    std::vector<int32> values;
    for (const BMessage& message : Messages())
        values.push_back(message.GetInt32("be:value", -1));
    return values;
}

int32 MessageLog::Count(uint32 what) const
{
    std::lock_guard<std::mutex> guard(fLock);
    int32 count = 0;
    for (const BMessage& message : fMessages)
        if (message.what == what)
            count++;
    return count;
}

BMessage MessageLog::Last(uint32 what) const
{
    std::lock_guard<std::mutex> guard(fLock);
    // Searches from the newest back, so the first match is the latest.
    for (auto it = fMessages.rbegin(); it != fMessages.rend(); ++it)
        if (it->what == what)
            return *it;
    return BMessage();
}
