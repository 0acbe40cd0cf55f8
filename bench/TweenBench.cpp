#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

using namespace velmoro;

// A busy screen: N objects each bobbing, pulsing or spinning forever (the idle decorations), a
// quarter of them under a parent so the world-space moves pay for the parent walk. Times one
// frame's tweens step.
static void BM_TweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    HeadlessHost host;
    auto root = GameObject::Create("root");
    std::vector<Ref<GameObject>> objects;
    objects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto go = GameObject::Create("deco", i % 4 == 0 ? &root->transform() : nullptr);
        go->transform().SetPosition({static_cast<float>(i), 0, 0});
        Transform& t = go->transform();
        switch (i % 3) {
        case 0: Tween::MoveY(t, 0.5f, 2.0f).SetRelative().SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo); break;
        case 1: Tween::Scale(t, 1.5f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo); break;
        default:
            Tween::Rotate(t, {0, 0, 360}, 90.0f, RotateMode::Beyond360)
                .SetSpeedBased()
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental);
            break;
        }
        objects.push_back(go);
    }
    host.Step(2);   // every tween has read its start
    for (auto _ : state) {
        Tween::UpdateAll();
        benchmark::ClobberMemory();
    }
    state.counters["tweens"] = Tween::ActiveCount();
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);
