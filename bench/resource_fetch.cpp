// Fetching a picture by name, which now also unpacks its 2x and 3x
// densities: the time of one fetch and the bytes it holds at each density.

#include <benchmark/benchmark.h>

#include <memory>

#include "App.h"
#include "Bitmap.h"

namespace {

void FetchPicture(benchmark::State& state, const char* name)
{
    App app(App::kNoStartUp);
    int64 bytes[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(name));
        benchmark::DoNotOptimize(bitmap.get());
        for (int32 scale = 1; scale <= 3; scale++) {
            const BBitmap* density = bitmap->Density(scale);
            bytes[scale] = density != nullptr ? density->BitsLength() : 0;
        }
    }
    state.counters["bytes_1x"] = double(bytes[1]);
    state.counters["bytes_2x"] = double(bytes[2]);
    state.counters["bytes_3x"] = double(bytes[3]);
}

BENCHMARK_CAPTURE(FetchPicture, knob, "knob");
BENCHMARK_CAPTURE(FetchPicture, note_on, "note_on");
BENCHMARK_CAPTURE(FetchPicture, toolbar_hg, "toolbar_hg");
BENCHMARK_CAPTURE(FetchPicture, hgpattern, "hgpattern");

}   // namespace

BENCHMARK_MAIN();
