// Throughput of the flattened message form: a song-like message (64 nested
// row messages of 256 one-byte steps and a few numbers, a 64-entry playlist)
// and a small message of the kind controls send.

#include <benchmark/benchmark.h>

#include <vector>

#include "Message.h"

namespace {

// Two sample messages, a large nested one and a small flat one, go through the same pair of timed
// loops. Flatten writes into one buffer again and again, while Unflatten reads bytes that were
// flattened once before its loop. Both report bytes per second and the flattened size, so the two
// directions can be compared for the same message. The contents are fixed by formulas, which gives
// the same bytes to measure in each run.
BMessage SongLike()
{
    BMessage song('tbrx');
    song.AddString("signature", "tamborix");
    song.AddFloat("version", 1.0f);
    song.AddInt32("speed", 200);
    song.AddInt32("velocity", 127);
    for (int i = 0; i < 64; i++)
        song.AddInt8("playlist", static_cast<int8>(i % 12));
    BMessage part('part');
    for (int r = 0; r < 64; r++) {
        BMessage row('row');
        row.AddInt16("key", static_cast<int16>(35 + r % 60));
        row.AddInt32("velocity", 100);
        row.AddInt32("channel", 10);
        int8 steps[256];
        for (int s = 0; s < 256; s++)
            steps[s] = static_cast<int8>((s * 7 + r) % 3);
        row.AddData("steps", B_RAW_TYPE, steps, sizeof(steps));
        part.AddMessage("row", &row);
    }
    song.AddMessage("part", &part);
    return song;
}

BMessage Small()
{
    BMessage message('mbut');
    message.AddInt32("be:value", 1);
    message.AddInt32("mousebutton", 2);
    message.AddInt64("when", 1234567890);
    return message;
}

// An empty result stands for a failed Flatten, as the size alone would not show it.
std::vector<char> Flattened(const BMessage& message)
{
    std::vector<char> bytes(static_cast<size_t>(message.FlattenedSize()));
    if (message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())) != B_OK)
        bytes.clear();
    return bytes;
}

void Flatten(benchmark::State& state, const BMessage& message)
{
    std::vector<char> buffer(static_cast<size_t>(message.FlattenedSize()));
    for (auto _ : state) {
        // The size is asked for again inside the loop, so its walk through the message is part of
        // the measured cost.
        ssize_t size = message.FlattenedSize();
        status_t status = message.Flatten(buffer.data(), size);
        benchmark::DoNotOptimize(status);
        // Makes the written buffer count as used, so the compiler cannot drop the writes.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.size()));
    state.counters["bytes"] = static_cast<double>(buffer.size());
}

void Unflatten(benchmark::State& state, const BMessage& message)
{
    std::vector<char> bytes = Flattened(message);
    for (auto _ : state) {
        // A fresh message per round, so the time includes building it and freeing it again.
        BMessage copy;
        status_t status = copy.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
        benchmark::DoNotOptimize(status);
        if (status != B_OK)
            state.SkipWithError("unflatten failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_FlattenSong(benchmark::State& state)
{
    // The temporary message lives until the call returns, so the reference stays valid through the
    // whole loop, and building it is not timed.
    Flatten(state, SongLike());
}

void BM_UnflattenSong(benchmark::State& state)
{
    Unflatten(state, SongLike());
}

void BM_FlattenSmall(benchmark::State& state)
{
    Flatten(state, Small());
}

void BM_UnflattenSmall(benchmark::State& state)
{
    Unflatten(state, Small());
}

BENCHMARK(BM_FlattenSong);
BENCHMARK(BM_UnflattenSong);
BENCHMARK(BM_FlattenSmall);
BENCHMARK(BM_UnflattenSmall);

}   // namespace

BENCHMARK_MAIN();
