#pragma once
// Starting a program that runs on its own: in a session of its own (so a
// terminal's signals to the starter do not reach it), with no signals
// blocked, not waited for. Its end is still collected, by a thread of the
// starter's, so that it leaves no zombie behind.

#include <string>
#include <vector>

#include "SupportDefs.h"

// command[0] is the program's path (a name without a slash is not looked
// up); the rest are its arguments, handed over as they are, never through
// a shell.
[[nodiscard]] status_t start_detached_process(const std::vector<std::string>& command);
