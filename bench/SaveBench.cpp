#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/save/SaveStore.h"
#include "tests/support/TempStore.h"

using namespace velmoro;

// One gem picked up on the track: a single int key saved in the frame. Each save is timed on its
// own so the tail (a stall once in a thousand saves) shows, not only the mean
static void BM_SaveInt(benchmark::State& state) {
    test::TempDir dir("velmoro-bench");
    SaveStore store;
    if (dir.path().empty() || !store.Open(dir.path())) {
        state.SkipWithError("save store did not open");
        return;
    }
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int gems = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.Save("gems", ++gems);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    store.Close();

    std::sort(micros.begin(), micros.end());
    auto percentile = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<size_t>(q * static_cast<double>(micros.size())))];
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["p999_us"] = percentile(0.999);
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_SaveInt)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// A scene's controller loading its keys: one int and one list the size of the card records' text
static void BM_LoadKeys(benchmark::State& state) {
    test::TempDir dir("velmoro-bench");
    SaveStore store;
    if (dir.path().empty() || !store.Open(dir.path())) {
        state.SkipWithError("save store did not open");
        return;
    }
    store.Save("gems", 12345);
    store.Save("CardDB", std::vector<int>(300, 7));
    long long sum = 0;
    for (auto _ : state) {
        sum += store.Load<int>("gems");
        sum += static_cast<long long>(store.Load<std::vector<int>>("CardDB").size());
    }
    benchmark::DoNotOptimize(sum);
    store.Close();
}
BENCHMARK(BM_LoadKeys)->Unit(benchmark::kMicrosecond);
