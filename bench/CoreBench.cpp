#include <benchmark/benchmark.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/time/Time.h"

using namespace velmoro;

namespace {

struct Empty : Behaviour {
    void Update() override {}
    void FixedUpdate() override {}
};

struct Ticker : Behaviour {
    Routine Loop() {
        for (;;) co_await NextFrame{};
    }
};

Routine Nothing() { co_return; }

} // namespace

// One frame with N behaviours that have an empty Update and FixedUpdate; dt = the fixed step so
// every frame also runs one fixed step. Reported per behaviour in the counter.
static void BM_FrameOverhead(benchmark::State& state) {
    HeadlessHost host;
    host.SetFrameDt(0.02f);
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("b")->AddComponent<Empty>();
    host.Step(2);
    for (auto _ : state) host.Step();
    state.counters["us_per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)) / 1e6,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOverhead)->Arg(1000);

// One suspend/resume of a routine waiting a frame, measured as the frame cost with 1000 waiting
// routines minus nothing else in the scene, per routine
static void BM_RoutineResume(benchmark::State& state) {
    HeadlessHost host;
    auto t = GameObject::Create("t")->AddComponent<Ticker>();
    constexpr int kRoutines = 1000;
    for (int i = 0; i < kRoutines; ++i) t->StartCoroutine(t->Loop());
    for (auto _ : state) Scheduler::Get().Resume(Scheduler::Phase::Update), Time::BeginFrame(0.016f);
    state.SetItemsProcessed(state.iterations() * kRoutines);
    state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(state.iterations() * kRoutines) / 1e9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume);

// Start a routine that finishes at once (frame allocation, run, destroy)
static void BM_RoutineStartFinish(benchmark::State& state) {
    HeadlessHost host;
    auto t = GameObject::Create("t")->AddComponent<Ticker>();
    for (auto _ : state) t->StartCoroutine(Nothing());
}
BENCHMARK(BM_RoutineStartFinish);
