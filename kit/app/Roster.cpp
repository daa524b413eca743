#include "Roster.h"

// First stand-in: no application is known yet.

namespace {
const BRoster kRoster;
}

const BRoster* be_roster = &kRoster;

bool BRoster::IsRunning(const char*) const
{
    return false;
}

status_t BRoster::Launch(const char*, const std::vector<std::string>&) const
{
    return B_ENTRY_NOT_FOUND;
}

status_t BRoster::AddToRecentDocuments(const entry_ref*, const char*) const
{
    return B_ERROR;
}
