#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderTestScene.h"

#include "engine/render/FrameStats.h"
#include "engine/render/Screenshot.h"

using namespace velmoro;
using namespace velmoro::test;

namespace {

size_t DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

struct Step {
    const char* name;
    std::function<void()> change;
    // What the frame draws from the kept layer: every item (nothing changed), nothing, or only
    // items under this object's (the first that changed)
    const char* changed;
};
constexpr const char* kNothing = "";
// A change in a small part of the layer: the layer is mended there and draws every item as before
// (unless it was mended the frame before)
constexpr const char* kMended = kNothing;
constexpr const char* kEverything = nullptr;

} // namespace

// A result-like screen: a picture backdrop, the road and a card in the world, a dim over all of it
// and a badge on the dim. Frame after frame the picture is the same as a renderer that draws every
// item afresh makes, whichever part changed; only a change above the dim keeps the layer in use
TEST_F(RenderTest, TheStillLayerIsDrawnOnlyWhileWhatItHoldsStaysTheSame) {
    MakeTrack();
    auto card = MakeCard("Card", {0, 1, 10}, "card");
    auto cardPicture = std::make_shared<Texture>(Texture{"card", 2, 2, std::vector<uint32_t>(4, 0xFF2080F0u), 1});
    card->material().mainTexture = cardPicture;
    auto backdrop = MakeScreenCanvas("Backdrop", -10);
    auto sky = MakeRect("Sky", backdrop->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<RawImage>();
    auto skyPicture = std::make_shared<Texture>(Texture{"sky", 2, 2, {0xFFF0C080u, 0xFFE0B070u, 0xFFD0A060u, 0xFFC09050u}, 1});
    sky->texture = skyPicture;
    auto hud = MakeScreenCanvas("Hud");
    auto dim = MakeRect("Dim", hud->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>();
    dim->color = {0.02f, 0.0f, 0.08f, 0.7f};
    auto badge = MakeRect("Badge", hud->transform(), {0, 300}, {200, 200})->gameObject().AddComponent<Image>();
    badge->color = {1, 0.8f, 0.2f, 1};

    const Step steps[] = {
        {"first frame", [] {}, kEverything},
        {"the same again", [] {}, kNothing},
        {"badge recoloured", [&] { badge->color = {0.2f, 1, 0.4f, 0.8f}; }, kMended},
        {"the same after mending", [] {}, kNothing},
        {"badge moved", [&] { badge->rectTransform()->SetAnchoredPosition({60, 340}); }, kMended},
        // Mended the frame before: a change every frame is left to the items over the layer
        {"badge moved again at once", [&] { badge->rectTransform()->SetAnchoredPosition({80, 340}); }, "Badge"},
        {"camera moved", [&] { camera->transform().SetPosition({0.5f, 6, -7}); }, kEverything},
        {"standing still again", [] {}, kNothing},
        {"card picture painted again", [&] {
             cardPicture->pixels.assign(4, 0xFF10F010u);
             ++cardPicture->version;
         }, kMended},
        {"dim deeper", [&] { dim->color.a = 0.8f; }, "Dim"},
        {"card hidden", [&] { card->gameObject().SetActive(false); }, "Dim"},
        {"standing still once more", [] {}, kNothing},
    };
    SoftwareRenderer kept;
    for (const Step& step : steps) {
        step.change();
        host.Step();
        const std::vector<uint32_t> pixels = kept.Render();
        SoftwareRenderer fresh;
        EXPECT_EQ(DifferentPixels(pixels, fresh.Render()), 0u) << step.name;
        const int still = kept.lastCounts().still;
        if (step.changed == kEverything) {
            EXPECT_EQ(still, 0) << step.name;
        } else if (step.changed == kNothing) {
            EXPECT_EQ(still, static_cast<int>(kept.drawList().items.size())) << step.name;
        } else {
            EXPECT_GT(still, 0) << step.name;
            EXPECT_LE(still, kept.drawList().IndexOf(step.changed)) << step.name;
        }
    }
}

// Nothing of a frame is worth keeping when it costs less than drawing the layer would: a small
// panel on the clear stays items of its own however long it stands still
TEST_F(RenderTest, ACheapStillFrameIsNotKept) {
    camera->gameObject().SetActive(false);
    auto canvas = MakeScreenCanvas("Canvas");
    MakeRect("Panel", canvas->transform(), {0, 0}, {400, 400})->gameObject().AddComponent<Image>();
    host.Step();
    SoftwareRenderer renderer;
    for (int i = 0; i < 3; ++i) renderer.Render();
    EXPECT_EQ(renderer.lastCounts().still, 0);
    EXPECT_EQ(renderer.lastCounts().items, 1);
}
