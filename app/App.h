#pragma once
// The application object of Tamborix. Start-up and shut-down, the window
// services and the application's commands come with the application shell;
// what is here already is the picture service the views are built on.

#include <memory>
#include <string>

#include "Application.h"

class BBitmap;
class FatalErrorReporter;

inline constexpr char kAppSignature[] = "application/x-vnd.kelvan-tamborix";

class App : public BApplication {
public:
    App();
    ~App() override;

    // A new bitmap of the program's picture with that name; the caller owns
    // it. Callable from any thread; the application's lock (be_app's, when
    // there is an application) is held for the lookup, and a thread that
    // holds it already simply keeps it. A name the program lacks (also a
    // damaged picture) is a fault of its build: the user is told, the name
    // goes to standard error, the application is asked to quit, and the
    // answer is null.
    static BBitmap* FetchResourceBitmap(const char* name);

    // Replaces how such faults are told (null puts back the alert); the
    // previous reporter is returned. Reports are told one at a time.
    static std::unique_ptr<FatalErrorReporter> SetFatalErrorReporter(
        std::unique_ptr<FatalErrorReporter> reporter);
    // Tells the user about a fault the program cannot go on from, through
    // the current reporter.
    static void ReportFatalError(const std::string& text, const std::string& button,
        const std::string& consoleLine);

private:
    static std::unique_ptr<BBitmap> LoadResourceBitmap(const char* name);
    static void ReportMissingResource(const char* name);
};
