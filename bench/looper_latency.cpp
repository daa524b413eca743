// How fast messages travel between loopers: the latency of one hop from a
// post to the handler in another looper's thread (measured as ping-pong),
// the cost of a synchronous send with its reply, and how many messages a
// poster can push through one looper per second.

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <Looper.h>
#include <Messenger.h>
#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Signals the benchmark thread when a run is complete.
class Finish {
public:
    // May come before Wait is entered: fDone keeps the signal, so it is not lost.
    void Signal()
    {
        std::lock_guard<std::mutex> hold(fMutex);
        fDone = true;
        fChanged.notify_all();
    }
    // The predicate covers both an early signal and a spurious wake-up. Clearing the flag readies
    // the object for the next iteration, so one signal serves one Wait.
    void Wait()
    {
        std::unique_lock<std::mutex> hold(fMutex);
        fChanged.wait(hold, [this] { return fDone; });
        fDone = false;
    }

private:
    std::mutex fMutex;
    std::condition_variable fChanged;
    bool fDone = false;
};

// Passes 'ping' back and forth with its partner until the count runs out.
class PingPong : public BLooper {
public:
    PingPong(const char* name, Finish& finish) : BLooper(name), fFinish(finish) {}
    void SetPartner(BLooper* partner) { fPartner = partner; }

    // The count falls by one per hop, and the looper that receives 0 signals. With 3 at the start
    // the receivers see 3, 2, 1 and 0: three hops between the loopers after the benchmark's own
    // post, which is not counted as a hop.
    void MessageReceived(BMessage* message) override
    {
        if (message->what != 'ping')
            return BLooper::MessageReceived(message);
        int32 left = message->GetInt32("left", 0);
        if (left <= 0) {
            fFinish.Signal();
            return;
        }
        message->ReplaceInt32("left", left - 1);
        fPartner->PostMessage(message);
    }

private:
    Finish& fFinish;
    BLooper* fPartner = nullptr;
};

// Quit needs the looper locked and also deletes it, so the pointer must not be used afterwards.
template<typename T>
void quit(T* looper)
{
    if (looper->Lock())
        looper->Quit();
}

void BM_PostToHandlerLatency(benchmark::State& state)
{
    const int32 hops = static_cast<int32>(state.range(0));
    Finish finish;
    auto* ping = new PingPong("ping", finish);
    auto* pong = new PingPong("pong", finish);
    ping->SetPartner(pong);
    pong->SetPartner(ping);
    ping->Run();
    pong->Run();
    BMessage ball('ping');
    ball.AddInt32("left", hops);
    for (auto _ : state) {
        ping->PostMessage(&ball);
        finish.Wait();
    }
    state.SetItemsProcessed(state.iterations() * hops);
    // Rate and inversion together give elapsed time divided by hops, in seconds: 2 iterations of
    // 1000 hops in 10 ms make 0.000005, which the console prints with the prefix u.
    state.counters["us_per_hop"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * hops,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Once Wait has returned no ball is in play, so neither looper can still post to the one that
    // quits first.
    quit(ping);
    quit(pong);
}
BENCHMARK(BM_PostToHandlerLatency)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

class Echo : public BLooper {
public:
    Echo() : BLooper("echo") {}
    // Answers whatever arrives, since the sender blocks until its reply comes.
    void MessageReceived(BMessage* message) override { message->SendReply('pong'); }
};

void BM_SendMessageWithReply(benchmark::State& state)
{
    auto* echo = new Echo;
    echo->Run();
    BMessenger messenger(echo);
    BMessage question('ping');
    for (auto _ : state) {
        BMessage reply;
        if (messenger.SendMessage(&question, &reply) != B_OK) {
            state.SkipWithError("the echo looper did not reply");
            break;
        }
        benchmark::DoNotOptimize(reply.what);
    }
    state.SetItemsProcessed(state.iterations());
    quit(echo);
}
BENCHMARK(BM_SendMessageWithReply)->UseRealTime()->Unit(benchmark::kMicrosecond);

class Counter : public BLooper {
public:
    // The queue holds 1000 messages, fewer than the 10000 posted per iteration, so a fast poster
    // can fill it and has to retry.
    explicit Counter(Finish& finish) : BLooper("counter", B_NORMAL_PRIORITY, 1000), fFinish(finish) {}
    // Call with the looper locked: MessageReceived runs under the same lock and uses both fields.
    // It must also come before the first post, or early messages would count towards the previous
    // run.
    void Expect(int64 count) { fExpected = count; fSeen = 0; }
    void MessageReceived(BMessage*) override
    {
        if (++fSeen == fExpected)
            fFinish.Signal();
    }

private:
    Finish& fFinish;
    int64 fExpected = 0;
    int64 fSeen = 0;
};

void BM_PostThroughput(benchmark::State& state)
{
    const int64 count = state.range(0);
    Finish finish;
    auto* counter = new Counter(finish);
    counter->Run();
    BMessage message('cnt ');
    message.AddInt32("value", 1);
    for (auto _ : state) {
        if (!counter->Lock())
            std::abort();
        counter->Expect(count);
        counter->Unlock();
        for (int64 i = 0; i < count; i++) {
            // A full queue answers at once; the poster tries again.
            while (counter->PostMessage(&message) == B_WOULD_BLOCK)
                ;
        }
        finish.Wait();
    }
    state.SetItemsProcessed(state.iterations() * count);
    quit(counter);
}
BENCHMARK(BM_PostThroughput)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
