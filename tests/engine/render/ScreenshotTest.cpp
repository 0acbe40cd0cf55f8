/*
 * Renders small scenes with the software renderer and reads the finished pixels, to check what a
 * draw list cannot show: cached uploads, blending and the files written. Pictures are 540×960,
 * half the 1080×1920 screen that the scenes are laid out in, and PixelAt translates between the
 * two. A pixel holds alpha in its top byte, then blue, green and red, so 0xFF0000FF is opaque red.
 * The files go into a temporary directory made by the test.
 */
#include <cstdlib>
#include <filesystem>
#include <set>

#include <SDL.h>
#include <SDL_image.h>

#include "RenderTestScene.h"

#include "game/art/ArtBook.h"
#include "engine/core/Runtime.h"
#include "engine/render/Screenshot.h"
#include "tests/support/TempStore.h"

using namespace velmoro;
using namespace velmoro::test;

namespace {


// A run-like frame: track, the runner's card, a gate label and a HUD counter
void BuildRunFrame() {
    art::PaintArtBook();
    RenderTest::MakeTrack();
    RenderTest::MakeCard("Runner", {0, 1, 4}, art::PlayerCard(2, 1));
    auto label = GameObject::Create("GateValue");
    label->transform().SetPosition({0, 2.5f, 16});
    label->AddComponent<TextLabel>()->text = "+5";
    auto hud = RenderTest::MakeScreenCanvas("HUD");
    auto gem = RenderTest::MakeRect("GemIcon", hud->transform(), {-400, 850}, {90, 90});
    gem->gameObject().AddComponent<Image>()->sprite = Assets::GetSprite(art::kIconGem);
    auto count = RenderTest::MakeRect("GemCount", hud->transform(), {-250, 850}, {200, 90});
    count->gameObject().AddComponent<TextLabel>()->text = "12";
}

// The pixel at a screen point (y up, 1080×1920) of a 540×960 picture
uint32_t PixelAt(const std::vector<uint32_t>& pixels, glm::vec2 screen) {
    // Halves the point and turns y over, since picture rows run down from the top: (540, 1900)
    // becomes column 270 of row 959 - 950 = 9. The point has to lie on the screen.
    int x = static_cast<int>(screen.x / 2), y = 959 - static_cast<int>(screen.y / 2);
    return pixels[static_cast<size_t>(y) * 540 + x];
}

} // namespace

TEST_F(RenderTest, HeadlessScreenshotOfARunFrameIsAFull540By960Picture) {
    BuildRunFrame();
    host.Step();
    TempDir temp("velmoro-render-shot");
    const std::filesystem::path& dir = temp.path();
    SoftwareRenderer renderer;
    ASSERT_TRUE(renderer.ok());
    const std::vector<uint32_t>& pixels = renderer.Render();
    ASSERT_TRUE(renderer.SavePng(dir / "frame.png"));

    SDL_Surface* png = IMG_Load((dir / "frame.png").string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    SDL_FreeSurface(png);

    std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_GT(colours.size(), 200u) << "not blank: sky, road, card art, text";
    // The card's picture is drawn where the camera sees the card, the sky above the road
    EXPECT_NE(PixelAt(pixels, ScreenPoint({0, 1, 4})), PixelAt(pixels, {540, 1900}));
    EXPECT_NE(PixelAt(pixels, ScreenPoint({0, 0, 60})), PixelAt(pixels, {540, 1900}));

    // The software renderer gives the same picture every time
    std::vector<uint32_t> first = pixels;
    // Compared with a copy, since pixels is only a reference and could already show the new
    // picture.
    EXPECT_EQ(renderer.Render(), first);
}

TEST_F(RenderTest, PicturesAreUploadedAgainOnlyWhenTheirVersionChanges) {
    // With the camera off, the canvas is all there is to draw, so the colour read in the middle
    // comes from the swatch.
    camera->gameObject().SetActive(false);
    auto canvas = MakeScreenCanvas("Canvas");
    auto texture = std::make_shared<Texture>(Texture{"swatch", 2, 2, std::vector<uint32_t>(4, 0xFF0000FFu), 1});
    auto raw = MakeRect("Swatch", canvas->transform(), {0, 0}, {400, 400})->gameObject().AddComponent<RawImage>();
    raw->texture = texture;
    host.Step();

    SoftwareRenderer renderer;
    EXPECT_EQ(PixelAt(renderer.Render(), {540, 960}), 0xFF0000FFu);   // red
    texture->pixels.assign(4, 0xFFFF0000u);                              // blue, same version
    EXPECT_EQ(PixelAt(renderer.Render(), {540, 960}), 0xFF0000FFu) << "the upload is cached";
    // The version is what tells the renderer that the pixels have changed. Code that repaints a
    // texture has to raise it, or the old picture stays on screen.
    ++texture->version;
    EXPECT_EQ(PixelAt(renderer.Render(), {540, 960}), 0xFFFF0000u);
}

TEST_F(RenderTest, SeeThroughColoursAndPicturesBlendOverWhatIsBehind) {
    camera->gameObject().SetActive(false);
    auto canvas = MakeScreenCanvas("Canvas");
    auto red = std::make_shared<Texture>(Texture{"red", 2, 2, std::vector<uint32_t>(4, 0xFF0000FFu), 1});
    // Made first, so that the two patches made after it are drawn over it.
    MakeRect("Under", canvas->transform(), {0, 0}, {800, 800})->gameObject().AddComponent<RawImage>()->texture = red;
    // Left: a half-transparent blue colour; right: an opaque blue picture drawn at half alpha
    auto tint = MakeRect("Tint", canvas->transform(), {-200, 0}, {200, 200})->gameObject().AddComponent<Image>();
    tint->color = {0, 0, 1, 0.5f};
    auto blue = std::make_shared<Texture>(Texture{"blue", 2, 2, std::vector<uint32_t>(4, 0xFFFF0000u), 1});
    auto faded = MakeRect("Faded", canvas->transform(), {200, 0}, {200, 200})->gameObject().AddComponent<RawImage>();
    faded->texture = blue;
    faded->color = {1, 1, 1, 0.5f};
    host.Step();

    SoftwareRenderer renderer;
    const std::vector<uint32_t>& pixels = renderer.Render();
    for (glm::vec2 at : {glm::vec2(540 - 200, 960), glm::vec2(540 + 200, 960)}) {
        uint32_t p = PixelAt(pixels, at);
        // Half of 255 from the blue patch and half from the red below leave about 127.5 in both
        // channels, whether the alpha belongs to a plain colour or fades a picture.
        int r = p & 0xFF, b = p >> 16 & 0xFF;
        EXPECT_NEAR(r, 128, 3) << at.x;
        EXPECT_NEAR(b, 128, 3) << at.x;
    }
    // 300 above the middle is still on the red square, which reaches 400, but past the patches,
    // which reach 100.
    EXPECT_EQ(PixelAt(pixels, {540, 960 + 300}), 0xFF0000FFu) << "the opaque picture covers";
}

TEST_F(RenderTest, RecorderWritesAPictureForEachSceneLoadEachCaptureAndTheExit) {
    SceneManager::SetBuildOrder({{"First", [] { MakeCamera({0, 6, -8}, {25, 0, 0}); MakeTrack(); }},
                                 {"Second", [] { MakeCamera({0, 6, -8}, {25, 0, 0}); }}});
    TempDir temp("velmoro-render-recorder");
    const std::filesystem::path& dir = temp.path();
    {
        // The recorder has a block of its own because its destruction writes the exit picture and
        // clears Active, and both are checked after the block.
        ScreenshotRecorder recorder(dir);
        ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
        host.Step(3);
        ASSERT_EQ(ScreenshotRecorder::Active(), &recorder);
        ScreenshotRecorder::Active()->Capture("stage-1");   // as the game does at a stage's end
        SceneManager::LoadScene("Second");
        host.Step(3);
        // Scene loads and captures share one running number, in the order they happened, so the
        // exit picture gets 0004.
        std::vector<std::string> names;
        for (auto& p : recorder.written()) names.push_back(p.filename().string());
        EXPECT_EQ(names, (std::vector<std::string>{"0001-First.png", "0002-stage-1.png", "0003-Second.png"}));
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "0004-exit.png"));
    EXPECT_EQ(ScreenshotRecorder::Active(), nullptr);
}
