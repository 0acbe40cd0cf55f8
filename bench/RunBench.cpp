#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/save/SaveStore.h"
#include "game/bot/Bot.h"
#include "game/run/GameManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/Tracks.h"
#include "tests/support/TempStore.h"

using namespace velmoro;

namespace {

// The first stage of a fresh store, started again whenever its runner has stopped (the finish,
// the result panels and their timers are not what a run frame costs)
class RunStage {
public:
    RunStage() {
        ok_ = temp_.opened() && game::LoadCardContent() && LoadTrackTemplates();
        SceneManager::SetBuildOrder({{"GameScene", game::BuildGameScene}, {"TradeScene", [] {}}, {"MergeScene", [] {}}});
    }
    bool ok() const { return ok_; }

    // Loads the stage anew and runs its first frames (building, Start, the track placed)
    void Restart(HeadlessHost& host) {
        SaveStore::Default().Clear();
        Runtime::Get().LoadSceneNow(0);
        host.Step(3);
    }
    bool Stopped() const {
        auto gm = GameManager::Instance();
        return !gm || !gm->player || !gm->player->IsStart || !gm->player->follower || gm->player->follower->reachedEnd();
    }

private:
    test::TempStore temp_;
    bool ok_ = false;
};

// Frames are timed one by one, so the median and the tail show (a gate or a level change costs
// more than a plain stretch of road)
void RunFrames(benchmark::State& state, bool withBot) {
    HeadlessHost host(1);
    RunStage stage;
    if (!stage.ok()) {
        state.SkipWithError("content or save store did not load");
        return;
    }
    stage.Restart(host);
    if (withBot) bot::Bot::Attach();
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        if (stage.Stopped()) {
            state.PauseTiming();
            stage.Restart(host);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        host.Step();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    bot::Bot::Detach();
    std::sort(micros.begin(), micros.end());
    auto percentile = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<size_t>(q * static_cast<double>(micros.size())))];
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = micros.back();
}

} // namespace

// One run-scene frame of game logic: runner, track pieces, physics, HUD, tweens; no rendering.
// Without input the runner keeps its lane
static void BM_RunSceneFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_RunSceneFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// The same with the bot steering (its planning and the drag it injects)
static void BM_RunSceneFrameWithBot(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_RunSceneFrameWithBot)->Iterations(6000)->Unit(benchmark::kMicrosecond);
