// How long an event takes from a spray to the hook of a consumer in the same
// program, what a spray costs the sprayer, and what the program's periodic
// link check costs while the link stands.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <MidiLocalConsumer.h>
#include <MidiLocalProducer.h>
#include <OS.h>

#include "MIDIProducer.h"
#include "SynthLink.h"

namespace {

class CountingConsumer : public BMidiLocalConsumer {
public:
    explicit CountingConsumer(const char* name) : BMidiLocalConsumer(name) {}

    void NoteOn(uchar, uchar, uchar, bigtime_t time) override
    {
        fLastStamp.store(time, std::memory_order_relaxed);
        fReceived.fetch_add(1, std::memory_order_release);
    }

    int64 Received() const { return fReceived.load(std::memory_order_acquire); }

protected:
    ~CountingConsumer() override = default;

private:
    std::atomic<int64> fReceived{0};
    std::atomic<bigtime_t> fLastStamp{0};
};

template<typename T>
using Ref = std::unique_ptr<T, BMidiEndpoint::Releaser>;

// No JACK server of the machine's user may join in.
void keep_to_this_process()
{
    setenv("JACK_DEFAULT_SERVER", ("tbx-bench-none-" + std::to_string(getpid())).c_str(), 1);
}

void BM_SprayToLocalConsumerLatency(benchmark::State& state)
{
    keep_to_this_process();
    Ref<BMidiLocalProducer> producer(new BMidiLocalProducer("bench producer"));
    Ref<CountingConsumer> consumer(new CountingConsumer("bench consumer"));
    if (producer->Connect(consumer.get()) != B_OK) {
        state.SkipWithError("the producer did not connect");
        return;
    }
    int64 sent = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        producer->SprayNoteOn(9, 36, 100, system_time());
        sent++;
        while (consumer->Received() < sent) {
        }
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_SprayToLocalConsumerLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SprayCost(benchmark::State& state)
{
    keep_to_this_process();
    Ref<BMidiLocalProducer> producer(new BMidiLocalProducer("bench producer"));
    Ref<CountingConsumer> consumer(new CountingConsumer("bench consumer"));
    if (producer->Connect(consumer.get()) != B_OK) {
        state.SkipWithError("the producer did not connect");
        return;
    }
    int64 sent = 0;
    for (auto _ : state) {
        producer->SprayNoteOn(9, 36, 100, system_time());
        sent++;
    }
    // The loop's timing has ended; the consumer is left to catch up.
    while (consumer->Received() < sent) {
    }
    state.SetItemsProcessed(sent);
}
BENCHMARK(BM_SprayCost)->Unit(benchmark::kNanosecond);

void BM_LinkCheckWhileLinked(benchmark::State& state)
{
    keep_to_this_process();
    Ref<MIDIProducer> producer(new MIDIProducer);
    Ref<CountingConsumer> synth(new CountingConsumer("Klangwerk"));
    synth->Register();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindKlangwerk(producer.get()));
}
BENCHMARK(BM_LinkCheckWhileLinked)->Unit(benchmark::kNanosecond);

}   // namespace

BENCHMARK_MAIN();
