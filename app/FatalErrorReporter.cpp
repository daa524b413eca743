/*
 * Runs the alert to its end before writing the console line, so that line appears only after the
 * user has answered.
 */
#include "FatalErrorReporter.h"

#include <cstdio>

#include "Alert.h"

FatalErrorReporter::~FatalErrorReporter() = default;

void FatalErrorReporter::Report(const std::string& text, const std::string& button,
    const std::string& consoleLine)
{
    // The alert deletes itself when Go() returns.
    auto* alert = new BAlert("", text.c_str(), button.c_str(), nullptr, nullptr,
        B_WIDTH_AS_USUAL, B_STOP_ALERT);
    alert->Go();
    if (!consoleLine.empty()) {
        std::fprintf(stderr, "%s\n", consoleLine.c_str());
        // Pushes the line out even if stderr has been given a buffer.
        std::fflush(stderr);
    }
}
