/*
 * Checks layout results as rectangles whose x and y name the lower left corner, with y growing
 * upwards. Elements are placed through their RectTransform, a grid or the canvas scale, and the
 * result is read from screenRect or from the corners in UiDrawOrder, so layout and drawing have to
 * agree. The expected numbers follow from the fixture's 1080×1920 canvas centred on (540, 960).
 */
#include <algorithm>
#include <optional>

#include "UiTestSupport.h"
#include "engine/input/Screen.h"

using namespace velmoro;
using velmoro::test::UiTest;

namespace {

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

// The smallest upright box round the four corners, without z. It starts from the first corner, so
// negative coordinates need no special start value.
Rect Bounds(const std::array<glm::vec3, 4>& c) {
    glm::vec2 lo(c[0]), hi(c[0]);
    for (auto& p : c) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Matches by pointer and returns a copy. An empty result means the graphic is not in the draw
// list, as happens with an alpha of 0.
std::optional<UiDrawItem> DrawItemOf(const Graphic* g) {
    for (auto& item : UiDrawOrder())
        if (item.graphic == g) return item;
    return std::nullopt;
}

} // namespace

// The parent panel is 400×200 in the middle of the screen: x 340..740, y 860..1060
TEST_F(UiTest, AnchorsPivotAndOffsetsPlaceTheRectInItsParent) {
    // The size is the anchor span plus sizeDelta, and the pivot sits at the anchor point plus
    // anchoredPosition. "stretched across": width 400 - 20 = 380 with the pivot in the middle, so
    // x = 540 - 190 = 350. "bottom-right corner": the pivot is at (740 - 10, 860 + 10), so x = 730
    // - 50 = 680.
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot;
        glm::vec2 anchoredPosition, sizeDelta;
        std::optional<std::pair<glm::vec2, glm::vec2>> offsets;   // offsetMin, offsetMax set last
        float scale;
        Rect screen;
    } cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50}, {}, 1, {500, 955, 100, 50}},
        {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {}, 1, {340, 860, 400, 200}},
        {"stretched with offsets", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0},
         std::make_pair(glm::vec2(10, 20), glm::vec2(-30, -40)), 1, {350, 880, 360, 140}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {100, 50}, {}, 1, {345, 1005, 100, 50}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}, {}, 1, {680, 870, 50, 50}},
        {"stretched across, fixed height", {0, .5f}, {1, .5f}, {.5f, 0}, {0, 0}, {-20, 30}, {}, 1,
         {350, 960, 380, 30}},
        {"scaled about its pivot", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50}, {}, 2, {540, 960, 200, 100}},
    };
    auto panel = MakeRect("Panel", canvas->transform(), {0, 0}, {400, 200});
    for (const Case& c : cases) {
        auto go = GameObject::Create(c.name, &panel->transform());
        auto rt = go->AddComponent<RectTransform>();
        auto image = go->AddComponent<Image>();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        // Offsets describe the same rect by its edges, so they follow the size and position: left
        // 340 + 10, right 740 - 30, which leaves a width of 360.
        if (c.offsets) {
            rt->SetOffsetMin(c.offsets->first);
            rt->SetOffsetMax(c.offsets->second);
        }
        go->transform().SetLocalScale(glm::vec3(c.scale));

        // No frame is stepped between the setters and this read, so screenRect must be up to date
        // at once.
        ExpectRect(rt->screenRect(), c.screen, c.name);
        auto item = DrawItemOf(image.get());
        ASSERT_TRUE(item) << c.name;
        ExpectRect(Bounds(item->corners), c.screen, std::string(c.name) + " (layout pass)");
        if (c.offsets) {
            EXPECT_EQ(rt->offsetMin(), c.offsets->first) << c.name;
            EXPECT_EQ(rt->offsetMax(), c.offsets->second) << c.name;
        }
        go->SetActive(false);
    }
}

TEST_F(UiTest, AnchoredPositionHoldsWhenTheParentResizesAndTransformMovesAreKept) {
    auto panel = MakeRect("Panel", canvas->transform(), {0, 0}, {400, 200});
    auto badge = MakeRect("Badge", panel->transform(), {-10, -10}, {20, 20});
    // Changing the anchors keeps the anchored position, so the badge's centre becomes (740 - 10,
    // 1060 - 10) and its lower left corner (720, 1040).
    badge->SetAnchors({1, 1}, {1, 1});   // top-right corner of the panel
    host.Step();
    ExpectRect(badge->screenRect(), {720, 1040, 20, 20}, "before");

    // The panel grows about its centre, so its top-right corner goes from (740, 1060) to (840,
    // 1160) and takes the badge along by (100, 100).
    panel->SetSizeDelta({600, 400});
    host.Step();
    EXPECT_EQ(badge->anchoredPosition(), glm::vec2(-10, -10));
    ExpectRect(badge->screenRect(), {820, 1140, 20, 20}, "after the panel grew");

    // A tween or a drag moves the element through its Transform: the layout keeps the move
    badge->transform().SetPosition({100, 200, 0});
    host.Step(2);
    EXPECT_EQ(glm::vec2(badge->transform().position()), glm::vec2(100, 200));
    // The move reads back as the distance from the anchor, the panel corner at (840, 1160).
    EXPECT_EQ(badge->anchoredPosition(), glm::vec2(100 - 840, 200 - 1160));
}

TEST_F(UiTest, ScreenCanvasScalesWithTheScreen) {
    Screen::SetSize(540, 960);
    auto image = MakeImage("Icon", canvas->transform(), {100, 0}, {100, 100});
    host.Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    // Canvas units stay 1080×1920; on screen everything is half size
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->size(), glm::vec2(1080, 1920));
    // The centre is at 270 + 100 * 0.5 = 320; less half of the 50 pixel width, that gives x 295.
    ExpectRect(image->rectTransform()->screenRect(), {295, 455, 50, 50}, "half-size screen");
    // The screen size outlives this test, while At() and the expected numbers elsewhere count on
    // the default.
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST_F(UiTest, GridPlacesActiveChildrenInRowsOfTheColumnCount) {
    auto gridRect = MakeRect("Grid", canvas->transform(), {0, 0}, {400, 400});   // x 340..740, y 760..1160
    auto grid = gridRect->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 20};
    // Left 5 and top 7 put the first cell's corner at (345, 1153). The next column starts 100 + 10
    // further right, the next row 50 + 20 lower.
    grid->padding = RectOffset{5, 0, 7, 0};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 2;
    std::vector<Ref<RectTransform>> cells;
    // The cells start at 1×1, so the 100×50 checked below has to come from the grid.
    for (int i = 0; i < 6; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), gridRect->transform(), {0, 0}, {1, 1}));
    cells[2]->gameObject().SetActive(false);   // skipped: the others close up
    host.Step();

    // Top-left corners of the cells, left to right then down, from the grid's top-left (340, 1160)
    const glm::vec2 topLeft[] = {{345, 1153}, {455, 1153}, {}, {345, 1083}, {455, 1083}, {345, 1013}};
    for (int i = 0; i < 6; ++i) {
        if (i == 2) continue;
        Rect r = cells[static_cast<size_t>(i)]->screenRect();
        ExpectRect(r, {topLeft[i].x, topLeft[i].y - 50, 100, 50}, "cell " + std::to_string(i));
    }
}

TEST_F(UiTest, DrawOrderFollowsSortingOrderThenHierarchyWithGroupAlpha) {
    auto top = MakeCanvas("Popup", 5);
    auto popupBack = MakeImage("PopupBack", top->transform(), {0, 0}, {300, 300});
    auto back = MakeImage("Back", canvas->transform(), {0, 0}, {1080, 1920});
    auto panel = MakeImage("Panel", canvas->transform(), {0, 0}, {500, 500});
    auto icon = MakeImage("Icon", panel->transform(), {0, 0}, {50, 50});
    auto hidden = MakeImage("Hidden", panel->transform(), {0, 0}, {50, 50});
    // Fully transparent, so it is left out of the draw list, although such an image still catches
    // taps (InvisiblePanelStillBlocks).
    hidden->color.a = 0;
    panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto iconGroup = icon->gameObject().AddComponent<CanvasGroup>();
    iconGroup->alpha = 0.5f;
    icon->color.a = 0.8f;
    auto face = MakeCanvas("CardFace", 0);   // a card face in the world, behind everything
    face->renderMode = RenderMode::WorldSpace;
    face->transform().SetPosition({0, 1, 10});
    face->GetComponent<RectTransform>()->SetSizeDelta({2, 3});
    auto faceImage = MakeImage("Picture", face->transform(), {0, 0}, {2, 3});

    const auto& order = UiDrawOrder();
    std::vector<std::string> names;
    for (auto& item : order) names.push_back(item.graphic->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Picture", "Back", "Panel", "Icon", "PopupBack"}));
    auto item = [&](const std::string& n) {
        return *std::find_if(order.begin(), order.end(), [&](auto& i) { return i.graphic->name() == n; });
    };
    // Alphas multiply down the tree: the panel's group, the icon's own group and the icon's colour
    // give 0.2.
    EXPECT_FLOAT_EQ(item("Icon").alpha, 0.5f * 0.5f * 0.8f);
    EXPECT_TRUE(item("Picture").worldSpace);
    // World units with no screen offset: a 2×3 rect round (0, 1) runs from -1 to 1 and from -0.5
    // to 2.5.
    ExpectRect(Bounds(item("Picture").corners), {-1, -0.5f, 2, 3}, "world card face");
    EXPECT_FLOAT_EQ(item("Picture").corners[0].z, 10);

    // A disabled canvas takes its tree out
    top->SetEnabled(false);
    // Picture, Back, Panel and Icon remain.
    EXPECT_EQ(UiDrawOrder().size(), 4u);
}
