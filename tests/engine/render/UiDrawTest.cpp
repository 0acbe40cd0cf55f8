/*
 * Builds draw lists from small UI scenes and checks the geometry, colours and text in them,
 * without drawing a pixel. A test sets up its components, steps the host once, then calls Build as
 * often as it likes: a property changed between two builds shows in the next list without another
 * step. Positions are screen pixels with y up on a 1080×1920 screen, and rects are placed from its
 * centre, (540, 960). The ads test also hands Build a simulated ads object, whose screens are
 * added to the list.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <mutex>

#include "RenderTestScene.h"

#include "engine/sdk/AdsSettings.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"

using namespace velmoro;
using namespace velmoro::test;

namespace {

// The UI alone: no camera, one screen canvas at scale 1 (canvas units are screen pixels)
class UiDrawTest : public ::testing::Test {
protected:
    // Declared before the canvas because members are built in this order and destroyed in reverse:
    // the host is there when the canvas is made and is still there when its reference goes.
    HeadlessHost host{1};
    Ref<Canvas> canvas = RenderTest::MakeScreenCanvas("Canvas");

    // Without a parent the rect hangs directly under the canvas.
    Ref<RectTransform> Rect(const std::string& name, glm::vec2 pos, glm::vec2 size, Transform* parent = nullptr) {
        return RenderTest::MakeRect(name, parent ? *parent : canvas->transform(), pos, size);
    }
    // Each call makes a new list from the scene as it is now; with no ads object given, the
    // options carry a null pointer.
    DrawList Build(const SimulatedAds* ads = nullptr) {
        DrawListOptions options;
        options.ads = ads;
        DrawList list;
        list.Build(options);
        return list;
    }
};

// Finds the first vertex within half a pixel of the point. Where split quads meet, several
// vertices share a point and may differ in uv, so a caller at a seam must accept either side's
// value. A miss records a failure and returns zeros, which lets the test run on.
glm::vec2 UvAt(const DrawList& list, const DrawItem& item, glm::vec2 screen) {
    for (uint32_t i = 0; i < item.vertexCount; ++i)
        if (glm::length(list.Vertex(item, i).position - screen) < 0.5f) return list.Vertex(item, i).uv;
    ADD_FAILURE() << "no vertex at " << screen.x << ", " << screen.y;
    return {};
}

} // namespace

TEST_F(UiDrawTest, RawImageUvRectScrollsThePictureAndRepeatsItPastTheEdge) {
    auto bg = Rect("Background", {0, 0}, {1080, 1920})->gameObject().AddComponent<RawImage>();
    bg->texture = Assets::GetTexture("background");
    host.Step();

    DrawList list = Build();
    const DrawItem* item = list.ItemsOf("Background").at(0);
    EXPECT_EQ(item->vertexCount, 4u);
    EXPECT_EQ(UvAt(list, *item, {0, 0}), glm::vec2(0, 0));
    EXPECT_EQ(UvAt(list, *item, {1080, 1920}), glm::vec2(1, 1));

    // Scrolled by a quarter: the picture repeats, so the quad splits where u passes 1
    bg->uvRect = {0.25f, 0.5f, 1, 1};
    list = Build();
    // Looked up again because an item and its vertices belong to one list, and the earlier list
    // has just been replaced.
    item = list.ItemsOf("Background").at(0);
    // Here u runs from 0.25 to 1.25 and v from 0.5 to 1.5, so both pass 1 once: two columns by two
    // rows make four quads of four vertices.
    EXPECT_EQ(item->vertexCount, 16u);
    EXPECT_EQ(UvAt(list, *item, {0, 0}), glm::vec2(0.25f, 0.5f));
    for (uint32_t i = 0; i < item->vertexCount; ++i) {
        glm::vec2 uv = list.Vertex(*item, i).uv;
        EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << uv.x << ", " << uv.y;
    }
    // At three quarters of the width u is 0.25 + 0.75 = 1. The quad on the left ends there with 1
    // and the one on the right starts with 0, and either may be found first.
    glm::vec2 seam = UvAt(list, *item, {1080 * 0.75f, 0});
    EXPECT_TRUE(seam.x == 1.0f || seam.x == 0.0f);
    // The pieces must still add up to the whole rect, with no gap or overlap at the seams.
    EXPECT_FLOAT_EQ(Area(list, *item), 1080.0f * 1920.0f);
}

TEST_F(UiDrawTest, CanvasGroupAlphaAndDimmedControlsTintTheVertices) {
    auto panel = Rect("Panel", {0, 0}, {600, 600});
    auto group = panel->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    auto image = Rect("Icon", {0, 0}, {100, 100}, &panel->transform())->gameObject().AddComponent<Image>();
    image->color = {1, 1, 1, 0.8f};
    auto buttonImage = Rect("Play", {0, 200}, {200, 80})->gameObject().AddComponent<Image>();
    auto button = buttonImage->gameObject().AddComponent<Button>();
    button->targetGraphic = buttonImage;
    button->SetInteractable(false);
    host.Step();

    DrawList list = Build();
    // The group's alpha multiplies the image's own: 0.5 × 0.8 = 0.4.
    EXPECT_FLOAT_EQ(list.Vertex(*list.ItemsOf("Icon").at(0), 0).color.a, 0.4f);
    Color dim = list.Vertex(*list.ItemsOf("Play").at(0), 0).color;
    // The image itself is left at its default colour, so a red and alpha below 0.9 must come from
    // the disabled button that targets it.
    EXPECT_LT(dim.r, 0.9f);
    EXPECT_LT(dim.a, 0.9f);

    // At zero alpha the icon leaves the list altogether instead of staying as an invisible item.
    group->alpha = 0;
    EXPECT_TRUE(Build().ItemsOf("Icon").empty());
}

TEST_F(UiDrawTest, FilledImagesCoverTheirFilledShareOfTheRect) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
    } cases[] = {
        // Radial amounts whose wedge ends on a corner or an edge's middle, where the share of the
        // angle is the share of the area
        {FillMethod::Horizontal, 0, 0.5f}, {FillMethod::Vertical, 0, 0.3f}, {FillMethod::Radial360, 0, 0.25f},
        {FillMethod::Radial360, 2, 0.625f}, {FillMethod::Radial180, 0, 0.5f}, {FillMethod::Radial90, 1, 0.5f},
        {FillMethod::Radial360, 3, 1.0f},
    };
    auto image = Rect("Bar", {0, 0}, {400, 400})->gameObject().AddComponent<Image>();
    image->sprite = Assets::GetSprite("icon/star");
    image->type = ImageType::Filled;
    host.Step();
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: an origin of 2 with an amount of
        // 0.625 adds 20.625 to a hundred times the method.
        SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.origin * 10 + c.amount);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        DrawList list = Build();
        const DrawItem* item = list.ItemsOf("Bar").at(0);
        // Compares areas as shares of the 400×400 rect: an amount of 0.625 should cover 100000 of
        // its 160000 square pixels, give or take half a percent of the rect.
        EXPECT_NEAR(Area(list, *item) / (400.0f * 400.0f), c.amount, 0.005f);
    }
    // Clockwise from the bottom, a quarter of a radial fill is the lower-left quarter
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = 0;
    image->SetFillAmount(0.25f);
    DrawList list = Build();
    const DrawItem* item = list.ItemsOf("Bar").at(0);
    // The three points lie 100 pixels to each side of the rect's centre, well inside their
    // quarters, so an edge of the wedge can't decide the result.
    EXPECT_TRUE(Covers(list, *item, {540 - 100, 960 - 100}));
    EXPECT_FALSE(Covers(list, *item, {540 + 100, 960 - 100}));
    EXPECT_FALSE(Covers(list, *item, {540 - 100, 960 + 100}));
}

TEST_F(UiDrawTest, TextLinesFollowTheAlignmentInsideTheRect) {
    struct Case {
        TextAlignment alignment;
        int column;   // 0 left edge, 1 centred, 2 right edge
        int row;      // 0 top, 1 middle, 2 bottom
    } cases[] = {
        {TextAlignment::TopLeft, 0, 0}, {TextAlignment::Center, 1, 1}, {TextAlignment::Right, 2, 1},
        {TextAlignment::BottomLeft, 0, 2}, {TextAlignment::Top, 1, 0},
    };
    auto label = Rect("Label", {0, 0}, {600, 300})->gameObject().AddComponent<TextLabel>();
    label->text = "Stage 4";
    label->fontSize = 50;
    host.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        label->alignment = c.alignment;
        DrawList list = Build();
        const DrawItem* line = list.FindText("Stage 4");
        ASSERT_NE(line, nullptr);
        // Written with its namespace because the fixture's Rect method hides the type of that name
        // in here.
        const velmoro::Rect& b = line->bounds;
        float left = 540 - 300, right = 540 + 300, top = 960 + 150, bottom = 960 - 150;
        // The distance of the drawn line from where its column puts it, so 0 is right in all three
        // cases. For a right-aligned line that is its right edge less 840. The row below works the
        // same way, with the top at 1110 and the bottom at 810.
        float x = c.column == 0 ? b.x - left : (c.column == 1 ? b.x + b.width * 0.5f - 540 : b.x + b.width - right);
        float y = c.row == 0 ? b.y + b.height - top : (c.row == 1 ? b.y + b.height * 0.5f - 960 : b.y - bottom);
        EXPECT_NEAR(x, 0, 0.5f);
        EXPECT_NEAR(y, 0, 0.5f);
        EXPECT_NEAR(b.height, 50, 0.5f);
    }

    // Too wide for the rect: broken at spaces, top to bottom
    label->alignment = TextAlignment::TopLeft;
    label->text = "Collect gems along the way";
    label->GetComponent<RectTransform>()->SetSizeDelta({340, 300});
    DrawList list = Build();
    auto lines = list.ItemsOf("Label");
    ASSERT_GE(lines.size(), 2u);
    for (size_t i = 1; i < lines.size(); ++i) {
        // With y up, each further line sits one line height, 50 pixels, lower than the one before.
        EXPECT_NEAR(lines[i]->bounds.y, lines[i - 1]->bounds.y - 50, 0.5f);
        EXPECT_LE(lines[i]->bounds.width, 340.5f);
    }
    EXPECT_EQ(lines[0]->text, "Collect gems");
}

// The text scale grows a label where its rect has room; where the text would run out of its rect
// the label shrinks to the largest size that fits, never below the floor, and no word is broken
TEST_F(UiDrawTest, LabelsGrowWithTheTextScaleAndShrinkToFitDownToTheirFloor) {
    struct Case {
        const char* text;
        glm::vec2 box;
        float scale;
        float lowest, highest;   // the line height drawn
    } cases[] = {
        {"Stage 4", {600, 300}, 1.0f, 50, 50},
        {"Stage 4", {600, 300}, kLargerTextScale, 62.5f, 62.5f},
        {"Verbindungsabbruch", {400, 300}, 1.0f, 30, 49},                   // one word too wide: smaller
        {"Collect gems along the way", {340, 80}, 1.0f, 30, 49},            // lines too tall: smaller
        {"Collect gems along the way", {340, 80}, kLargerTextScale, 30, 49},
        {"Verbindungsabbruchsmeldung", {100, 300}, 1.0f, 30, 30},           // fits at no size: the floor
    };
    auto label = Rect("Label", {0, 0}, {600, 300})->gameObject().AddComponent<TextLabel>();
    label->fontSize = 50;
    label->alignment = TextAlignment::TopLeft;
    host.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.scale));
        // The scale is set globally and not on the label, so it would carry over into later tests
        // if it weren't put back to 1 at the end.
        SetTextScale(c.scale);
        label->text = c.text;
        label->GetComponent<RectTransform>()->SetSizeDelta(c.box);
        DrawList list = Build();
        auto lines = list.ItemsOf("Label");
        ASSERT_FALSE(lines.empty());
        std::string joined;
        // Lines are joined with one space, as they were broken at one; a word split over two lines
        // would gain a space and no longer match.
        for (auto* l : lines) joined += (joined.empty() ? "" : " ") + l->text;
        EXPECT_EQ(joined, c.text) << "every word whole, in order";
        const float height = lines[0]->bounds.height;
        EXPECT_GE(height, c.lowest - 0.01f);
        EXPECT_LE(height, c.highest + 0.01f);
        // Equal limits mean the exact size is known, either the full size or the floor. The fit
        // isn't checked for these, as text at the floor may run out of its rect.
        if (c.lowest == c.highest) continue;
        // Shrunk: the lines fit the rect, and only just (a size a little larger would not)
        float widest = 0;
        for (auto* l : lines) widest = std::max(widest, l->bounds.width);
        EXPECT_LE(widest, c.box.x + 0.5f);
        EXPECT_LE(height * static_cast<float>(lines.size()), c.box.y + 0.5f);
        // One direction has to be nearly used up. In the 340×80 box the widest line must pass 306
        // or the lines together must pass 72.
        EXPECT_TRUE(widest > c.box.x * 0.9f || height * static_cast<float>(lines.size()) > c.box.y * 0.9f)
            << "shrunk further than it had to";
    }
    SetTextScale(1.0f);
}

TEST_F(UiDrawTest, AdScreensDrawOverEverythingWithTheirCountdownAndCloseButton) {
    auto settings = ParseAdsSettings("latency=0,duration=5");
    ASSERT_TRUE(settings);
    SimulatedAds sim(*settings);
    sim.SetInteractive(true);
    Rect("Hud", {0, 0}, {200, 200})->gameObject().AddComponent<Image>();

    // The load callback writes the ad and the wait condition below reads it, both under this lock.
    std::mutex mutex;
    std::shared_ptr<InterstitialAd> ad;
    sim.LoadInterstitialAd("unit-1", {}, [&](std::shared_ptr<InterstitialAd> a, const std::optional<AdError>&) {
        std::lock_guard lock(mutex);
        ad = std::move(a);
    });
    auto banner = sim.CreateBannerView("banner-1", AdSize::Banner(), AdPosition::Bottom);
    banner->LoadAd({});
    ASSERT_TRUE(host.RunUntil([&] {
        std::lock_guard lock(mutex);
        return ad != nullptr;
    }, 60));
    host.Step();

    DrawList list = Build(&sim);
    // Later items are drawn over earlier ones, so being last in the list means being on top.
    EXPECT_EQ(list.items.back().layer, DrawLayer::Sdk) << "the banner strip is over the HUD";
    EXPECT_NE(list.FindText("Test banner"), nullptr);
    const DrawItem* strip = nullptr;
    // Takes the first item of the ads layer, which is expected to be the strip behind the banner's
    // text.
    for (auto& item : list.items)
        if (item.layer == DrawLayer::Sdk && !strip) strip = &item;
    ASSERT_NE(strip, nullptr);
    EXPECT_NEAR(strip->bounds.y, 0, 0.5f) << "at the bottom of the screen";

    ad->Show();
    host.Step(2);
    ASSERT_TRUE(sim.screen().showing);
    // Two of the ad's five seconds go by, which is why the countdown is looked for as 3.
    host.Advance(2);
    list = Build(&sim);
    const DrawItem* close = list.FindText("X");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->layer, DrawLayer::Sdk);
    SimulatedAds::Screen screen = sim.screen();
    // The close button's rect is given with y down; drawn, it is in the top-right corner
    EXPECT_NEAR(Centre(close->bounds).x, screen.closeButton.x + screen.closeButton.width / 2, 1.0f);
    // Turns the y-down rect into y up: the centre is the screen height less the button's top and
    // half its height.
    EXPECT_NEAR(Centre(close->bounds).y, 1920 - screen.closeButton.y - screen.closeButton.height / 2, 1.0f);
    EXPECT_NE(list.FindText("3"), nullptr) << "the countdown";
    EXPECT_GT(list.IndexOf(""), list.IndexOf("Hud"));
    sim.PressClose();
    host.Step(2);
    EXPECT_EQ(Build(&sim).FindText("X"), nullptr);
}
