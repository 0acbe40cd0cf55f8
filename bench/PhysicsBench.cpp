#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessHost.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"

using namespace velmoro;

namespace {

struct EntryCounter : Behaviour {
    int64_t entries = 0;
    void OnTriggerEnter(Collider&) override { ++entries; }
};

} // namespace

// The run scene's physics load: a track of static trigger pieces (gates, cards, gems) under one
// root, and the runner, a trigger body moving through them at 10 m/s. One iteration is one
// physics step; the runner goes back to the start when it reaches the end of the track
static void BM_TriggerStep(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    HeadlessHost host;
    auto track = GameObject::Create("Track");
    for (int i = 0; i < pieces; ++i) {
        auto piece = GameObject::Create("Piece" + std::to_string(i), &track->transform());
        piece->transform().SetLocalPosition({static_cast<float>(i % 3 - 1) * 1.5f, 0.5f, 2.0f * static_cast<float>(i)});
        auto box = piece->AddComponent<BoxCollider>();
        box->size = {1.2f, 1.0f, 0.3f};
        box->isTrigger = true;
    }
    const float trackEnd = 2.0f * static_cast<float>(pieces);
    auto runner = GameObject::Create("Runner");
    auto body = runner->AddComponent<Rigidbody>();
    body->useGravity = false;
    auto box = runner->AddComponent<BoxCollider>();
    box->size = {1.0f, 1.8f, 0.6f};
    box->center = {0, 0.9f, 0};
    box->isTrigger = true;
    auto counter = runner->AddComponent<EntryCounter>();
    body->SetVelocity({0, 0, 10});

    for (auto _ : state) {
        Physics::Simulate(Time::fixedDeltaTime());
        if (runner->transform().position().z > trackEnd) runner->transform().SetPosition({0, 0, -1});
    }
    state.counters["entries_per_step"] =
        benchmark::Counter(static_cast<double>(counter->entries) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TriggerStep)->Arg(300)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
