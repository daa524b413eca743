#pragma once
// Sends the process's standard error stream into a temporary file for as
// long as the object lives (writes from every thread land there), and puts
// the stream back when it goes, also when a test fails.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class StderrCapture {
public:
    StderrCapture()
    {
        char pattern[] = "/tmp/tbx-stderr-XXXXXX";
        fFile = mkstemp(pattern);
        if (fFile < 0)
            return;
        unlink(pattern);
        std::fflush(stderr);
        fSaved = dup(STDERR_FILENO);
        dup2(fFile, STDERR_FILENO);
    }

    ~StderrCapture()
    {
        if (fSaved >= 0) {
            std::fflush(stderr);
            dup2(fSaved, STDERR_FILENO);
            close(fSaved);
        }
        if (fFile >= 0)
            close(fFile);
    }

    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    bool IsCapturing() const { return fSaved >= 0; }

    // Everything written so far.
    std::string Text() const
    {
        std::fflush(stderr);
        std::string text;
        char buffer[4096];
        for (off_t offset = 0;;) {
            ssize_t got = pread(fFile, buffer, sizeof buffer, offset);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<size_t>(got));
            offset += got;
        }
        return text;
    }

private:
    int fFile = -1;
    int fSaved = -1;
};
