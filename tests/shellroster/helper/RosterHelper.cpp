// A small application for the roster tests: a single-launch application
// with the signature in $HELPER_SIGNATURE that writes every message it
// receives, one line each, to the file in $HELPER_LOG: the code, then the
// paths of its "refs". A start that hands over prints "handed over".

#include <cstdio>
#include <cstdlib>
#include <string>

#include "AppDefs.h"
#include "Application.h"
#include "Message.h"

namespace {

class HelperApp : public BApplication {
public:
    HelperApp(const char* signature, FILE* log)
        : BApplication(signature, B_SINGLE_LAUNCH), fLog(log)
    {
    }

    void MessageReceived(BMessage* message) override
    {
        Record(message);
        BApplication::MessageReceived(message);
    }

private:
    void Record(BMessage* message)
    {
        if (fLog == nullptr || message->what == B_READY_TO_RUN)
            return;
        const uint32 what = message->what;
        std::fprintf(fLog, "%c%c%c%c", char(what >> 24), char(what >> 16), char(what >> 8), char(what));
        entry_ref ref;
        for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
            std::fprintf(fLog, " %s", ref.Path().c_str());
        std::fprintf(fLog, "\n");
        std::fflush(fLog);
    }

    FILE* fLog;
};

}   // namespace

int main()
{
    const char* signature = std::getenv("HELPER_SIGNATURE");
    const char* logPath = std::getenv("HELPER_LOG");
    if (signature == nullptr || logPath == nullptr)
        return 2;
    FILE* log = std::fopen(logPath, "a");
    HelperApp app(signature, log);
    if (app.InitCheck() == B_ALREADY_RUNNING) {
        std::printf("handed over\n");
        return 0;
    }
    if (app.InitCheck() != B_OK)
        return 1;
    app.Run();
    if (log != nullptr)
        std::fclose(log);
    return 0;
}
