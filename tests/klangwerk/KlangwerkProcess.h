#pragma once
// The real Klangwerk program, started for one test with a settings folder
// of the test's own and no display (a desktop in memory), and stopped with
// everything it started when the object goes.

#include <map>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "KlangwerkSettings.h"
#include "TempDirectory.h"

class KlangwerkProcess {
public:
    // `home` holds the settings; `environment` is set for the program only.
    KlangwerkProcess(const TempDirectory& home, const std::map<std::string, std::string>& environment,
        const std::string& logName = "klangwerk.log");
    ~KlangwerkProcess();

    static std::string Program();
    // Writes settings for a Klangwerk that starts with this home.
    static void WriteSettings(const TempDirectory& home, const KlangwerkSettings& settings);

    bool Started() const { return fProcess->Started(); }
    bool IsRunning() { return fProcess->IsRunning(); }
    std::string Log() const { return fProcess->Log(); }
    // Waits (bounded) until the log holds the text.
    bool WaitForLog(const std::string& text, bigtime_t timeout);
    // Waits (bounded) until the program has ended.
    bool WaitForExit(bigtime_t timeout);
    void Stop() { fProcess->Stop(); }
    pid_t Pid() const { return fProcess->Pid(); }

private:
    std::unique_ptr<ChildProcess> fProcess;
};
