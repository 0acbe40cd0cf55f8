#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "RenderTestScene.h"

#include "engine/render/FrameStats.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlBackend.h"

using namespace velmoro;
using namespace velmoro::test;

namespace {

constexpr int kWidth = 540, kHeight = 960;

// The backend on SDL's software renderer, with its caches' counters in reach
struct Backend {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<SdlBackend> backend = std::make_unique<SdlBackend>(renderer);
    DrawList list;

    ~Backend() {
        backend.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Build() {
        DrawListOptions options;
        options.measure = SdlBackend::Measure();
        list.Build(options);
    }
    void Draw() {
        Build();
        backend->Draw(list, 0, 0, kWidth, kHeight);
    }
    // Output pixels of the line's height in the last frame
    float Pixels(const std::string& text) const {
        const DrawItem* line = list.FindText(text);
        return line ? line->bounds.height * kHeight / list.screen.y : 0.0f;
    }
};

TexturePtr Picture(const std::string& name, uint32_t pixel) {
    return std::make_shared<Texture>(Texture{name, 8, 8, std::vector<uint32_t>(64, pixel), 1});
}

size_t DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

} // namespace

// A label that grows (a gate coming closer) is rendered again only when it leaves the range its
// rendering covers: in the world each rendering serves every height from half of it up to it (it
// is filtered anyway); on the flat UI, read texel for texel, the steps stay close together
TEST_F(RenderTest, ALabelIsRenderedAgainOnlyWhenItsSizeLeavesItsRange) {
    struct Case {
        const char* name;
        bool world;
        std::vector<float> pixels;   // the heights it is drawn at, one frame each
        size_t renders;
    } cases[] = {
        {"world label within one range", true, {17, 20, 24, 28, 31.5f}, 1},
        {"world label across two ranges", true, {20, 31.5f, 33, 60}, 2},
        {"world label shrinking back into a range it had", true, {40, 60, 30, 50}, 2},
        {"UI label", false, {17, 20, 24, 28, 31.5f}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Backend b;
        ASSERT_TRUE(b.renderer);
        Ref<TextLabel> label;
        if (c.world) {
            label = GameObject::Create("Gate label")->AddComponent<TextLabel>();
            label->transform().SetPosition({0, 2, 12});
        } else {
            label = MakeRect("Label", MakeScreenCanvas("Hud")->transform(), {0, 0}, {900, 400})
                        ->gameObject().AddComponent<TextLabel>();
        }
        label->text = "+10";
        host.Step();
        b.Build();
        const float perFont = b.Pixels("+10") / label->fontSize;
        ASSERT_GT(perFont, 0.0f);
        for (float px : c.pixels) {
            label->fontSize = px / perFont;
            host.Step();
            b.Draw();
            ASSERT_NEAR(b.Pixels("+10"), px, 0.3f);
        }
        EXPECT_EQ(b.backend->uploads(), c.renders);
        EXPECT_EQ(b.backend->cachedTexts(), c.renders);
        label->gameObject().SetActive(false);
    }
}

// Pictures and text lines new to a frame are uploaded before the frame's first draw call (on a
// software GL an upload into a page that earlier draws read makes them finish first), and what the
// still layer holds stays cached while it is on screen, so the frame that draws it afresh uploads
// nothing
TEST_F(RenderTest, UploadsComeBeforeTheFrameDrawsAndTheStillLayerKeepsItsPictures) {
    Backend b;
    ASSERT_TRUE(b.renderer);
    auto backdrop = MakeScreenCanvas("Backdrop", -10);
    MakeRect("Sky", backdrop->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>()->color = {0.3f, 0.5f, 0.8f, 1};
    auto card = MakeCard("Card", {0, 1, 10}, "card");
    card->material().mainTexture = Picture("card", 0xFF2080F0u);
    host.Step();
    b.Draw();

    // A dim with a badge, a picture and a line of text arrives over the world
    auto hud = MakeScreenCanvas("Hud");
    auto dim = MakeRect("Dim", hud->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>();
    dim->color = {0.02f, 0.0f, 0.08f, 0.7f};
    MakeRect("Icon", hud->transform(), {0, 300}, {200, 200})->gameObject().AddComponent<RawImage>()->texture =
        Picture("icon", 0xFF40C040u);
    auto title = MakeRect("Title", hud->transform(), {0, -300}, {800, 200})->gameObject().AddComponent<TextLabel>();
    title->text = "Stage 4";
    auto badge = MakeRect("Badge", hud->transform(), {0, 600}, {200, 200})->gameObject().AddComponent<Image>();
    badge->color = {1, 0.8f, 0.2f, 1};
    const size_t uploads = b.backend->uploads();
    host.Step();
    b.Draw();
    EXPECT_GE(b.backend->uploads(), uploads + 2) << "the icon and the title";
    EXPECT_EQ(b.backend->uploadsWhileDrawing(), 0u);

    // Long enough standing still for an undrawn entry to be dropped, with the layer in use
    for (int i = 0; i < 320; ++i) {
        host.Step();
        b.Draw();
    }
    ASSERT_EQ(b.backend->lastCounts().still, static_cast<int>(b.list.items.size()));
    const size_t held = b.backend->uploads();
    dim->color.a = 0.75f;   // under the badge, over the card: the card and the icon are drawn again
    host.Step();
    b.Draw();
    EXPECT_LT(b.backend->lastCounts().still, static_cast<int>(b.list.IndexOf("Icon")));
    EXPECT_EQ(b.backend->uploads(), held);
    EXPECT_EQ(b.backend->uploadsWhileDrawing(), 0u);
}

// A still layer that grows keeps what it held and draws only the items that have come to stand
// still over it, and one mended where a small item changed clears that part and draws it again: the
// picture is the one drawing every item makes (the bottom panel is see-through, so drawing it into
// the layer twice would show)
TEST_F(RenderTest, AStillLayerThatGrowsOrIsMendedShowsWhatDrawingEveryItemShows) {
    camera->gameObject().SetActive(false);
    auto canvas = MakeScreenCanvas("Canvas");
    auto panel = [&](const char* name, Color color) {
        MakeRect(name, canvas->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>()->color = color;
    };
    panel("Sky", {0.3f, 0.5f, 0.8f, 0.9f});
    panel("Dim", {0.1f, 0.0f, 0.2f, 0.5f});
    auto glow = MakeRect("Glow", canvas->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>();
    auto badge = MakeRect("Badge", canvas->transform(), {0, 300}, {200, 200})->gameObject().AddComponent<Image>();
    SoftwareRenderer kept;
    for (int i = 0; i < 4; ++i) {   // the glow pulses: the layer holds what lies under it
        glow->color = {1, 0.9f, 0.5f, 0.2f + 0.05f * static_cast<float>(i)};
        host.Step();
        kept.Render();
    }
    ASSERT_EQ(kept.lastCounts().still, 2);   // the glow and the badge over it are drawn
    for (int i = 0; i < 2; ++i) {   // and then stands still too
        host.Step();
        kept.Render();
    }
    ASSERT_EQ(kept.lastCounts().still, 4);
    SoftwareRenderer fresh;
    fresh.SetStillLayer(false);
    EXPECT_EQ(DifferentPixels(kept.pixels(), fresh.Render()), 0u);

    badge->color = {0.2f, 1, 0.4f, 0.6f};
    host.Step();
    kept.Render();
    EXPECT_EQ(kept.lastCounts().still, 4);
    EXPECT_EQ(DifferentPixels(kept.pixels(), fresh.Render()), 0u);
}
