#pragma once
// How the program tells the user about a fault it cannot repair: a stop
// alert with an empty title and a single button, waited for, and after it,
// when one is given, a line on the standard error stream. The application
// holds one reporter; a test may put in its own to watch the reports.

#include <string>

class FatalErrorReporter {
public:
    virtual ~FatalErrorReporter();

    // Returns once the user closed the alert. Called from a window's thread,
    // that window keeps drawing meanwhile. An empty consoleLine writes
    // nothing to standard error.
    virtual void Report(const std::string& text, const std::string& button,
        const std::string& consoleLine);
};
