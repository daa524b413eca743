// Klangwerk: the synthesizer that plays Tamborix's notes.

#include <csignal>
#include <pthread.h>

#include <cstdio>
#include <thread>

#include "AppDefs.h"
#include "KlangwerkApp.h"

namespace {

// Ends the waiter once the application has quit by itself.
constexpr int kWakeSignal = SIGUSR1;

// The desktop session ends its programs with SIGTERM (a terminal with
// SIGINT): Klangwerk then quits as it does from its window, silencing the
// drums and keeping its settings.
sigset_t quit_signals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, kWakeSignal);
    return signals;
}

}   // namespace

int main()
{
    // Blocked before any thread starts, so that only the waiter takes them.
    sigset_t signals = quit_signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    KlangwerkApp app;
    if (app.InitCheck() == B_ALREADY_RUNNING) {
        fprintf(stderr, "Klangwerk: already running; this start ends\n");
        return 0;
    }
    if (app.InitCheck() != B_OK)
        return 1;
    std::thread waiter([&app, signals] {
        int received = 0;
        sigwait(&signals, &received);
        if (received != kWakeSignal)
            app.PostMessage(B_QUIT_REQUESTED);
    });
    app.Run();
    pthread_kill(waiter.native_handle(), kWakeSignal);
    waiter.join();
    return 0;
}
