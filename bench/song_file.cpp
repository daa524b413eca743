// Saving and loading a song of 64 rows with a full playlist: building the
// message, the file round trip, and the size of the file.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "MessageCodes.h"
#include "SongFile.h"
#include "Song.h"

namespace {

constexpr int32 kRows = 64;

// One song serves every benchmark: the two loading ones read back into the same object that the
// saving ones write out, so all of them work on the content FillSong made.
Song* gBenchSong = nullptr;
std::string gDirectory;

// The fixed seed gives the same notes on every run, so timings and file sizes stay comparable. The
// song stays locked while rows and playlist change.
void FillSong(Song& song)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(0, 9);
    if (!song.Lock())
        std::abort();
    for (int32 r = 0; r < kRows; r++) {
        PatternRow row;
        // Keys run from 27 to 86, then start again: row 59 gets 86, row 60 gets 27.
        row.fKey = int8(27 + r % 60);
        row.fVelocity = int8(100);
        // Draws of 0 to 7 become 0, 8 becomes 1 and 9 becomes 2, so about four steps in five are
        // empty.
        for (int8& value : row.fNotes)
            value = int8(std::max(0, step(random) - 7));   // mostly empty, like real songs
        BMessage record(kMsgNewRow);
        row.SaveToMessage(record);
        song.fPattern->AddPatternRow(record, -1);
    }
    for (int32 i = 0; i < kPlayListSize; i++)
        song.SetPlayListEntry(i, i % kPartCount);
    song.fLastEntry = kPlayListSize - 1;
    song.Unlock();
}

std::string SongPath()
{
    return gDirectory + "/bench.tbx";
}

void BM_SaveToMessage(benchmark::State& state)
{
    for (auto _ : state) {
        BMessage document;
        gBenchSong->SaveToMessage(document);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_SaveToMessage)->Unit(benchmark::kMillisecond);

void BM_LoadFromMessage(benchmark::State& state)
{
    BMessage document;
    // Built once, outside the loop, so that only loading is timed.
    gBenchSong->SaveToMessage(document);
    for (auto _ : state)
        benchmark::DoNotOptimize(gBenchSong->LoadFromMessage(document));
}
BENCHMARK(BM_LoadFromMessage)->Unit(benchmark::kMillisecond);

void BM_WriteSongFile(benchmark::State& state)
{
    for (auto _ : state) {
        if (WriteSongFile(*gBenchSong, SongPath().c_str()) != B_OK)
            state.SkipWithError("write failed");
    }
    state.counters["file_bytes"] = double(std::filesystem::file_size(SongPath()));
}
BENCHMARK(BM_WriteSongFile)->Unit(benchmark::kMillisecond);

void BM_ReadSongFile(benchmark::State& state)
{
    // Writes its own file, so this benchmark also works when a filter selects it alone.
    if (WriteSongFile(*gBenchSong, SongPath().c_str()) != B_OK) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        if (ReadSongFile(*gBenchSong, SongPath().c_str()) != B_OK)
            state.SkipWithError("read failed");
    }
    state.counters["file_bytes"] = double(std::filesystem::file_size(SongPath()));
}
BENCHMARK(BM_ReadSongFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
    // real directory name.
    std::string pattern = (std::filesystem::temp_directory_path() / "tbx-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    gDirectory = pattern;
    gBenchSong = new Song;
    gSong = gBenchSong;
    FillSong(*gBenchSong);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Cleared first, so the global never points at a song that has quit.
    gSong = nullptr;
    if (gBenchSong->Lock())
        gBenchSong->Quit();
    std::filesystem::remove_all(gDirectory);
    return 0;
}
