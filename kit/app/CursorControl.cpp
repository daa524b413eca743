/*
 * Routes hiding, showing and queries to the installed functions, or to a stored flag while there
 * are none; sLock guards both and is released before an installed function runs.
 */
#include "CursorControl.h"

#include <mutex>

namespace {

std::mutex sLock;
CursorControl::Functions sFunctions{nullptr, nullptr};
bool sHidden = false;

// The functions, or none yet; a copy, so that they are called unlocked.
CursorControl::Functions Installed()
{
    std::lock_guard<std::mutex> guard(sLock);
    return sFunctions;
}

}   // namespace

void CursorControl::Install(const Functions& functions)
{
    bool hidden = false;
    {
        std::lock_guard<std::mutex> guard(sLock);
        sFunctions = functions;
        // Read under the same lock as the swap, so that the state handed on is the one stored when
        // the functions took over.
        hidden = sHidden;
    }
    if (hidden)
        functions.setHidden(true);
}

void CursorControl::SetHidden(bool hidden)
{
    const Functions functions = Installed();
    if (functions.setHidden == nullptr) {
        std::lock_guard<std::mutex> guard(sLock);
        sHidden = hidden;
        return;
    }
    functions.setHidden(hidden);
}

bool CursorControl::IsHidden()
{
    const Functions functions = Installed();
    if (functions.isHidden == nullptr) {
        std::lock_guard<std::mutex> guard(sLock);
        return sHidden;
    }
    return functions.isHidden();
}
