#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiRegistry.h"   // Required for: the raycast alone, against the last layout

using namespace velmoro;

namespace {

using Clock = std::chrono::steady_clock;

// A screen of `elements` graphics like a collection page: a grid of cells, each a button image
// with nine pictures and labels on it
Ref<Button> BuildScreen(int elements, int* clicks) {
    auto canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    auto grid = GameObject::Create("Grid", canvasGo);
    auto gridRect = grid->AddComponent<RectTransform>();
    gridRect->SetAnchors({0, 0}, {1, 1});
    gridRect->SetSizeDelta({0, 0});
    auto layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = {200, 150};
    layout->spacing = {10, 10};
    layout->constraint = GridConstraint::FixedColumnCount;
    layout->constraintCount = 5;
    Ref<Button> target;
    for (int made = 0, cell = 0; made < elements; ++cell) {
        auto c = GameObject::Create("Cell" + std::to_string(cell), grid);
        c->AddComponent<RectTransform>();
        c->AddComponent<Image>();
        auto button = c->AddComponent<Button>();
        button->onClick.AddPersistentListener([clicks] { ++*clicks; });
        if (cell == 12) target = button;
        ++made;
        for (int k = 0; k < 9 && made < elements; ++k, ++made) {
            auto part = GameObject::Create("Part", c);
            auto rt = part->AddComponent<RectTransform>();
            rt->SetSizeDelta({40, 30});
            rt->SetAnchoredPosition({-70.0f + 17.0f * k, 0});
            if (k % 3 == 2)
                part->AddComponent<TextLabel>()->text = "3";
            else
                part->AddComponent<Image>();
        }
    }
    return target;
}

template <class F>
void TimeEach(benchmark::State& state, F&& once) {
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        auto start = Clock::now();
        once();
        double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        micros.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

} // namespace

// One frame's UI step (layout of every canvas, the raycast, the handlers) with one pointer event:
// press and release alternate on one button of the screen, so every other frame clicks it.
// Timed from the end of the main-thread drain to the end of the UI hooks.
static void BM_UiRaycast(benchmark::State& state) {
    HeadlessHost host;
    int clicks = 0;
    Ref<Button> target = BuildScreen(static_cast<int>(state.range(0)), &clicks);
    host.Step(2);
    glm::vec2 at(target->GetComponent<RectTransform>()->screenRect().x + 5,
                 target->GetComponent<RectTransform>()->screenRect().y + 5);

    Clock::time_point start, end;
    int endHook = Runtime::Get().AddHook(Runtime::Hook::UiEvents, [&] { end = Clock::now(); });
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    bool down = false;
    for (auto _ : state) {
        if (down)
            Input::InjectRelease(0, at);
        else
            Input::InjectPress(0, at);
        down = !down;
        MainThreadQueue::Enqueue([&] { start = Clock::now(); });
        host.Step();
        double us = std::chrono::duration<double, std::micro>(end - start).count();
        micros.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    Runtime::Get().RemoveHook(endHook);
    if (clicks == 0) state.SkipWithError("the button was never clicked");

    std::sort(micros.begin(), micros.end());
    auto percentile = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<size_t>(q * static_cast<double>(micros.size())))];
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["graphics"] = static_cast<double>(UiDrawOrder().size());
}
BENCHMARK(BM_UiRaycast)->Arg(500)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The frame's layout alone (anchors, grids, every graphic's quad): paid every frame, pointer or not
static void BM_UiLayout(benchmark::State& state) {
    HeadlessHost host;
    int clicks = 0;
    BuildScreen(static_cast<int>(state.range(0)), &clicks);
    host.Step(2);
    TimeEach(state, [] { UiLayoutNow(); });
}
BENCHMARK(BM_UiLayout)->Arg(500)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The layout when one cell of the screen was scaled since the last pass (a tween on one button):
// only that cell and its ten elements are laid out again, and the grid is left as it is (a scale
// does not move a cell)
static void BM_UiLayoutOneMoved(benchmark::State& state) {
    HeadlessHost host;
    int clicks = 0;
    Ref<Button> target = BuildScreen(static_cast<int>(state.range(0)), &clicks);
    host.Step(2);
    Transform& moved = target->transform();
    float x = 0;
    TimeEach(state, [&] {
        x = x > 0 ? 0 : 1;
        moved.SetLocalScale(glm::vec3(1.0f + 0.01f * x));
        UiLayoutNow();
    });
}
BENCHMARK(BM_UiLayoutOneMoved)->Arg(500)->Arg(5000)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The raycast alone for one pointer position, against the frame's layout (the part of a pointer
// event that grows with the number of elements; the handlers it then calls do not)
static void BM_UiRaycastOnly(benchmark::State& state) {
    HeadlessHost host;
    int clicks = 0;
    Ref<Button> target = BuildScreen(static_cast<int>(state.range(0)), &clicks);
    host.Step(2);
    Rect r = target->GetComponent<RectTransform>()->screenRect();
    glm::vec2 at(r.x + 5, r.y + 5);
    const auto& hits = ui_detail::LayoutAndHits();
    TimeEach(state, [&] {
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
            if (ui_detail::Hit(*it, at)) {
                benchmark::DoNotOptimize(it->object);
                break;
            }
    });
}
BENCHMARK(BM_UiRaycastOnly)->Arg(500)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);
