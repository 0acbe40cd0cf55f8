// The renderer's cost on a run-like frame: the draw list alone, and the draw list rasterised by the
// software renderer at the screenshot size
#include <benchmark/benchmark.h>

#include "engine/anim/Camera.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SpriteRenderer.h"
#include "game/art/ArtBook.h"
#include "engine/core/HeadlessHost.h"
#include "engine/path/SplinePath.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Ui.h"

using namespace velmoro;

namespace {

// Each call makes a new material, even for a name used before, so the twelve positive gates share
// one texture name but have twelve materials. The draw list therefore can't count on equal
// material pointers for equal pictures.
MaterialPtr Textured(const std::string& name) {
    auto m = std::make_shared<Material>();
    m->mainTexture = Assets::GetTexture(name);
    return m;
}

// Anchors are left as AddComponent made them, so the position is an offset from the default anchor
// point. The rect is returned so that the caller can add the graphic to its object.
Ref<RectTransform> UiRect(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size) {
    auto go = GameObject::Create(name, &parent);
    auto rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// A stage as the runner sees it: the camera behind the runner's card on a 300-unit track with 12
// rows of two gates (panel + value label), 10 traps, 20 gems, a confetti burst, a scrolling
// background behind it all, and a HUD of counters, a button and a progress bar
void BuildRunLikeScene() {
    // Painting comes first because the texture and sprite lookups below ask Assets for this art by
    // name.
    art::PaintArtBook();
    auto cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 6, -8});
    cam->transform().SetEulerAngles({25, 0, 0});
    cam->AddComponent<Camera>();

    auto track = GameObject::Create("Track");
    std::vector<glm::vec3> points;
    // Eleven points, 32 apart in z, run from -20 to 300 while x sways within 6 units of the
    // centre. The pieces below get fixed positions and do not follow this curve.
    for (int i = 0; i <= 10; ++i) points.push_back({std::sin(i * 0.7f) * 6.0f, 0, -20.0f + i * 32.0f});
    track->AddComponent<SplinePath>()->SetPoints(points);

    auto runner = GameObject::Create("Runner");
    runner->transform().SetPosition({0, 1, 4});
    auto face = runner->AddComponent<MeshRenderer>();
    face->size = {1.5f, 2, 1};
    face->SetSharedMaterial(Textured(art::PlayerCard(2, 1)));
    // The frame is a child at the runner's own position and has the card's 1.5 by 2 size, so the
    // two coincide; the sorting order sets the frame apart from the card.
    auto frame = GameObject::Create("Frame", &runner->transform());
    auto fs = frame->AddComponent<SpriteRenderer>();
    fs->sprite = Assets::GetSprite(art::Frame(1));
    fs->size = {1.5f, 2};
    fs->sortingOrder = 1;

    for (int row = 0; row < 12; ++row)
        for (int side = 0; side < 2; ++side) {
            // Rows stand at z = 15, 37 and so on up to 257. Panels 3 wide centred at -1.6 and 1.6
            // leave a gap of 0.2 between them.
            float x = side ? 1.6f : -1.6f, z = 15.0f + row * 22.0f;
            auto gate = GameObject::Create("Gate");
            gate->transform().SetPosition({x, 1.75f, z});
            auto m = gate->AddComponent<MeshRenderer>();
            m->size = {3, 3.5f, 1};
            m->SetSharedMaterial(Textured(side ? art::kGateNegative : art::kGatePositive));
            auto label = GameObject::Create("GateValue", &gate->transform());
            // The label sits slightly nearer the camera than the panel, so the two are not in the
            // same plane.
            label->transform().SetLocalPosition({0, 0, -0.05f});
            label->AddComponent<TextLabel>()->text = side ? "-3" : "+5";
        }
    for (int i = 0; i < 10; ++i) {
        auto trap = GameObject::Create("Trap");
        // The remainder picks x = -2, 0 or 2 in turn: trap 4 gives 4 % 3 - 1 = 0, so it stands in
        // the middle at z = 125.
        trap->transform().SetPosition({(i % 3 - 1) * 2.0f, 0.2f, 25.0f + i * 25.0f});
        auto m = trap->AddComponent<MeshRenderer>();
        m->mesh = MeshKind::Box;
        m->size = {2, 0.4f, 2};
        m->SetSharedMaterial(Textured(art::kTrap));
    }
    for (int i = 0; i < 20; ++i) {
        auto gem = GameObject::Create("Gem");
        gem->transform().SetPosition({(i % 5 - 2) * 1.2f, 1, 10.0f + i * 12.0f});
        auto s = gem->AddComponent<SpriteRenderer>();
        s->sprite = Assets::GetSprite(art::kGem);
        s->size = {0.8f, 0.8f};
    }
    auto confetti = GameObject::Create("Confetti");
    confetti->transform().SetPosition({0, 2, 10});
    auto ps = confetti->AddComponent<ParticleSystem>();
    // With automatic play off, the particles come from the single Emit call, which keeps the load
    // to one burst of 200.
    ps->playOnAwake = false;
    ps->startSize = 0.2f;
    ps->Emit(200);

    auto backdrop = GameObject::Create("Backdrop");
    backdrop->AddComponent<RectTransform>();
    backdrop->AddComponent<Canvas>()->sortingOrder = -1;
    auto bg = UiRect("Background", backdrop->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<RawImage>();
    bg->texture = Assets::GetTexture(art::kBackgroundTile);
    // The rect spans 4 by 7 tiles from an offset, so u runs from 0.3 to 4.3 and the picture has to
    // wrap.
    bg->uvRect = {0.3f, 0.1f, 4, 7};

    auto hud = GameObject::Create("HUD");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    const char* icons[] = {art::kIconGem, art::kIconSettings, art::kIconPause, art::kIconStar};
    for (int i = 0; i < 4; ++i) {
        // Icons stand at x = -450, -150, 150 and 450, each with its count 90 units to the right.
        UiRect("Icon", hud->transform(), {-450.0f + i * 300, 860}, {90, 90})->gameObject().AddComponent<Image>()->sprite =
            Assets::GetSprite(icons[i]);
        UiRect("Count", hud->transform(), {-360.0f + i * 300, 860}, {160, 80})->gameObject().AddComponent<TextLabel>()->text =
            std::to_string(120 + i);
    }
    auto bar = UiRect("Progress", hud->transform(), {0, 760}, {800, 40})->gameObject().AddComponent<Image>();
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.4f);
    auto button = UiRect("Button", hud->transform(), {0, -700}, {400, 150});
    button->gameObject().AddComponent<Image>()->sprite = Assets::GetSprite(art::kButtonGreen);
    UiRect("Label", button->transform(), {0, 0}, {400, 150})->gameObject().AddComponent<TextLabel>()->text = "Tap to play";
}

} // namespace

static void BM_DrawListBuild(benchmark::State& state) {
    HeadlessHost host;
    BuildRunLikeScene();
    host.Step(2);
    DrawList list;
    // The host is not stepped in the loop, so each build sees the same scene and the setup stays
    // out of the time.
    for (auto _ : state) {
        list.Build();
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMicrosecond);

// The same frame again and again, every item drawn each time (the cost of a frame whose camera
// moves); the still one draws it from the still layer once that is made (a frame that stands still)
static void SoftwareFrame(benchmark::State& state, bool still) {
    HeadlessHost host;
    BuildRunLikeScene();
    host.Step(2);
    SoftwareRenderer renderer;
    renderer.SetStillLayer(still);
    renderer.Render();   // pictures uploaded, text rendered once
    for (auto _ : state) benchmark::DoNotOptimize(renderer.Render().data());
}
static void BM_SoftwareFrame540x960(benchmark::State& state) { SoftwareFrame(state, false); }
BENCHMARK(BM_SoftwareFrame540x960)->Unit(benchmark::kMillisecond);
static void BM_SoftwareStillFrame540x960(benchmark::State& state) { SoftwareFrame(state, true); }
BENCHMARK(BM_SoftwareStillFrame540x960)->Unit(benchmark::kMillisecond);

static void BM_PaintArtBook(benchmark::State& state) {
    for (auto _ : state) {
        // Clearing inside the loop makes each pass paint from an empty store; its cost is part of
        // the measured time.
        Assets::Clear();
        art::PaintArtBook();
    }
    // The last pass's art is dropped so that it does not stay loaded for benchmarks that run
    // later.
    Assets::Clear();
}
BENCHMARK(BM_PaintArtBook)->Unit(benchmark::kMillisecond)->Iterations(3);
