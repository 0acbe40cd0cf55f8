#include <memory>
#include <string>
#include <vector>

#include "RenderTestScene.h"

#include "engine/render/FrameStats.h"
#include "engine/render/Screenshot.h"

using namespace velmoro;
using namespace velmoro::test;

namespace {

uint32_t Centre(const std::vector<uint32_t>& pixels) { return pixels[480u * 540u + 270u]; }

TexturePtr Swatch(const std::string& name, uint32_t pixel, uint32_t corner) {
    auto t = std::make_shared<Texture>(Texture{name, 2, 2, std::vector<uint32_t>(4, pixel), 1});
    t->pixels[0] = corner;
    return t;
}

struct CoverCase {
    const char* name;
    bool textured;
    float alpha;
    uint32_t corner;    // one pixel of the cover's picture
    bool underDrawn;    // the panel under the cover still has to be drawn
    bool tiled = false; // the picture repeats over the screen (a patch of tiles, not one quad)
    float scroll = 0;   // the tiles' offset (the cells cut at the screen's edges fall between units)
};

} // namespace

// A small panel, a cover over the whole screen and a badge over the cover: the panel is left out
// only when nothing of it could show, and the picture comes out the same
TEST_F(RenderTest, ItemsUnderAnOpaqueFullScreenCoverAreNotDrawn) {
    const CoverCase cases[] = {
        {"OpaqueColour", false, 1.0f, 0, false},
        {"SeeThroughColour", false, 0.5f, 0, true},
        {"OpaquePicture", true, 1.0f, 0xFF00FF00u, false},
        {"PictureWithASeeThroughPixel", true, 1.0f, 0x8000FF00u, true},
        {"OpaquePictureAtHalfAlpha", true, 0.5f, 0xFF00FF00u, true},
        {"OpaquePictureInTiles", true, 1.0f, 0xFF00FF00u, false, true},
        {"TilesWithASeeThroughPixel", true, 1.0f, 0x8000FF00u, true, true},
        {"OpaquePictureInScrolledTiles", true, 1.0f, 0xFF00FF00u, false, true, 0.3713f},
    };
    camera->gameObject().SetActive(false);
    for (const CoverCase& c : cases) {
        auto canvas = MakeScreenCanvas("Canvas");
        auto under = MakeRect("Under", canvas->transform(), {0, 0}, {400, 400})->gameObject().AddComponent<Image>();
        under->color = {1, 0, 0, 1};
        auto cover = MakeRect("Cover", canvas->transform(), {0, 0}, {1080, 1920});
        if (c.textured) {
            auto raw = cover->gameObject().AddComponent<RawImage>();
            raw->texture = Swatch("cover", 0xFF00FF00u, c.corner);
            raw->color.a = c.alpha;
            if (c.tiled) raw->uvRect = {c.scroll, 0.7f * c.scroll, 2.0f, 3.5f};
        } else {
            cover->gameObject().AddComponent<Image>()->color = {0, 1, 0, c.alpha};
        }
        MakeRect("Badge", canvas->transform(), {0, 300}, {100, 100})->gameObject().AddComponent<Image>();
        host.Step();

        SoftwareRenderer renderer;
        const std::vector<uint32_t>& pixels = renderer.Render();
        const DrawCounts& counts = renderer.lastCounts();
        EXPECT_EQ(counts.skipped, c.underDrawn ? 0 : 1) << c.name;
        EXPECT_EQ(counts.items, c.underDrawn ? 3 : 2) << c.name;
        EXPECT_GE(counts.drawCalls, 1) << c.name;
        const bool coverBlends = c.underDrawn;
        EXPECT_EQ(counts.blendedPixels >= counts.viewportPixels, coverBlends) << c.name;
        if (!c.underDrawn) {
            EXPECT_EQ(Centre(pixels), 0xFF00FF00u) << c.name;
        }
        if (c.alpha < 1.0f) {
            EXPECT_GT(Centre(pixels) & 0xFF, 100u) << c.name << ": the panel shows through";
        }
        Destroy(Ref<GameObject>(&canvas->gameObject()));
        host.Step();
    }
}

// An opaque panel 20 units short of one edge of the screen leaves that strip open: what lies
// under it is drawn, whichever edge it is
TEST_F(RenderTest, AnOpaquePanelShortOfAnyScreenEdgeHidesNothing) {
    struct Edge {
        const char* name;
        glm::vec2 pos, size;
    };
    const Edge edges[] = {
        {"bottom", {0, 10}, {1080, 1900}},
        {"top", {0, -10}, {1080, 1900}},
        {"left", {10, 0}, {1060, 1920}},
        {"right", {-10, 0}, {1060, 1920}},
    };
    camera->gameObject().SetActive(false);
    for (const Edge& e : edges) {
        auto canvas = MakeScreenCanvas("Canvas");
        MakeRect("Under", canvas->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>()->color = {1, 0, 0, 1};
        MakeRect("Panel", canvas->transform(), e.pos, e.size)->gameObject().AddComponent<Image>()->color = {0, 1, 0, 1};
        host.Step();

        SoftwareRenderer renderer;
        renderer.Render();
        EXPECT_EQ(renderer.lastCounts().skipped, 0) << e.name;
        EXPECT_EQ(renderer.lastCounts().items, 2) << e.name;
        Destroy(Ref<GameObject>(&canvas->gameObject()));
        host.Step();
    }
}

TEST(FrameStats, EachViewHasItsFramesPercentilesAndCountsInTheOrderItAppeared) {
    FrameStats stats;
    for (int ms = 1; ms <= 100; ++ms) stats.Add("run", ms, DrawCounts{ms % 2 ? 10 : 12, 0, 3, 960.0 * 540, 540.0 * 960});
    stats.Add("trade", 4.0, DrawCounts{7, 0, 0, 0, 540.0 * 960});
    const std::vector<std::string> lines = stats.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("frame-stats: run frames 100, median 51.00 ms, p99 100.00 ms, draw calls 12, "
                             "blended 1.00 screens, skipped 3, still 0, trimmed 0.00 screens, first at ",
                             0),
              0u)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("frame-stats: trade frames 1, median 4.00 ms, p99 4.00 ms, draw calls 7, blended 0.00", 0), 0u)
        << lines[1];
}

// A flat picture drawn at half its size is stored halved: each stored texel the average of the
// four it covers, their colours weighted by alpha, so a see-through neighbour fades an edge
// without darkening it
TEST_F(RenderTest, FlatPictureDrawnAtHalfSizeAveragesItsPixelsWithoutDarkeningEdges) {
    camera->gameObject().SetActive(false);
    auto canvas = MakeScreenCanvas("Canvas");
    MakeRect("White", canvas->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>();
    // 200×200: columns 0..100 opaque red, the rest see-through; drawn 200 canvas units wide, which
    // is 100 pixels of the 540-wide picture (x 221..320: stored texel 50 is pixel 271)
    auto texture = std::make_shared<Texture>(Texture{"edge", 200, 200, std::vector<uint32_t>(200 * 200, 0u), 1});
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x <= 100; ++x) texture->pixels[static_cast<size_t>(y) * 200 + x] = 0xFF0000FFu;
    MakeRect("Edge", canvas->transform(), {0, 0}, {200, 200})->gameObject().AddComponent<RawImage>()->texture = texture;
    host.Step();

    SoftwareRenderer renderer;
    const std::vector<uint32_t>& pixels = renderer.Render();
    auto at = [&](int x) { return pixels[480u * 540u + static_cast<size_t>(x)]; };
    EXPECT_EQ(at(240), 0xFF0000FFu);   // red
    EXPECT_EQ(at(300), 0xFFFFFFFFu);   // white through the see-through half
    const uint32_t edge = at(271);     // texels 100 (red) and 101 (clear): red at half alpha over white
    EXPECT_GE(edge & 0xFF, 250u);
    EXPECT_NEAR(static_cast<int>(edge >> 8 & 0xFF), 128, 4);
}

// A full-screen opaque picture under panels at the bottom of the screen: the picture is drawn only
// above the rows the opaque panels fill from edge to edge, and every pixel it shows is still there
TEST_F(RenderTest, TheBottomItemIsLeftOutUnderRowsThatOpaquePanelsFill) {
    struct Panel {
        float x, y, w, h;   // from the screen's bottom-left
        float alpha = 1.0f;
    };
    struct BandCase {
        const char* name;
        std::vector<Panel> panels;
        int rows;   // output rows (of 960) left out at the bottom
        int open;   // a pixel of the bottom row where the picture shows (-1: none)
    };
    const BandCase cases[] = {
        {"OneWidePanel", {{0, 0, 1080, 600}}, 300, -1},
        {"TwoHalvesThatMeet", {{0, 0, 540, 600}, {540, 0, 540, 400}}, 200, -1},
        {"ShortOfTheLeftEdge", {{10, 0, 1070, 600}}, 0, 2},
        {"ShortOfTheBottom", {{0, 10, 1080, 600}}, 0, 270},
        {"SeeThrough", {{0, 0, 1080, 600, 0.5f}}, 0, -1},
        {"AGapBetweenHalves", {{0, 0, 500, 600}, {540, 0, 540, 600}}, 0, 260},
    };
    const uint32_t backColour = 0xFFFF0000u, panelColour = 0xFF00FF00u;
    camera->gameObject().SetActive(false);
    for (const BandCase& c : cases) {
        auto canvas = MakeScreenCanvas("Canvas");
        auto back = MakeRect("Back", canvas->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<RawImage>();
        back->texture = Swatch("back", backColour, backColour);
        for (const Panel& p : c.panels) {
            const glm::vec2 centre(p.x + p.w / 2 - 540, p.y + p.h / 2 - 960);
            MakeRect("Panel", canvas->transform(), centre, {p.w, p.h})->gameObject().AddComponent<Image>()->color = {0, 1, 0, p.alpha};
        }
        host.Step();

        SoftwareRenderer renderer;
        const std::vector<uint32_t> pixels = renderer.Render();
        EXPECT_DOUBLE_EQ(renderer.lastCounts().trimmedPixels, 540.0 * c.rows) << c.name;
        auto at = [&](int x, int row) { return pixels[static_cast<size_t>(row) * 540u + static_cast<size_t>(x)]; };
        if (c.rows > 0) {
            EXPECT_EQ(at(538, 959 - c.rows), backColour) << c.name << ": just above the band";
            EXPECT_EQ(at(538, 960 - c.rows), panelColour) << c.name << ": the band's top row";
        }
        if (c.open >= 0) {
            EXPECT_EQ(at(c.open, 959), backColour) << c.name << ": through the opening";
        }
        EXPECT_EQ(at(530, 50), backColour) << c.name;
        Destroy(Ref<GameObject>(&canvas->gameObject()));
        host.Step();
    }
}

// Items whose colours are all at alpha 0 (a faded confetti burst, a hidden panel) change no pixel
// and are not drawn; alpha just above 0 still is
TEST_F(RenderTest, ItemsAtAlphaZeroAreNotDrawn) {
    camera->gameObject().SetActive(false);
    for (const float alpha : {0.0f, 0.001f, 0.01f}) {
        auto canvas = MakeScreenCanvas("Canvas");
        MakeRect("Under", canvas->transform(), {0, 0}, {400, 400})->gameObject().AddComponent<Image>()->color = {1, 0, 0, 1};
        MakeRect("Faded", canvas->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>()->color = {0, 1, 0, alpha};
        host.Step();

        SoftwareRenderer renderer;
        renderer.Render();
        const bool shows = alpha >= 0.5f / 255.0f;
        EXPECT_EQ(renderer.lastCounts().items, shows ? 2 : 1) << alpha;
        EXPECT_EQ(renderer.lastCounts().blendedPixels >= renderer.lastCounts().viewportPixels, shows) << alpha;
        Destroy(Ref<GameObject>(&canvas->gameObject()));
        host.Step();
    }
}
