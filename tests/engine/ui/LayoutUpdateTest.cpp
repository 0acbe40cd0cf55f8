/*
 * Changes UI elements after they have been laid out and checks that drawing, hit testing and
 * clicks follow, and that no more is laid out than needed. Expected places are screen positions on
 * a 1080×1920 screen, whose centre is (540, 960). DrawnBounds reads where an element is drawn,
 * TopIs tells whether a pointer would hit it first, and ui_detail::NodesLaidOut() counts layout
 * work, so tests compare its value before and after. The parameterised test runs one board through
 * a table of changes; the others build their own trees.
 */
#include <functional>
#include <map>
#include <optional>

#include "UiTestSupport.h"
#include "engine/input/Screen.h"
#include "engine/ui/UiRegistry.h"

using namespace velmoro;
using velmoro::test::UiTest;

namespace {

// A 400×200 panel in the middle of the screen (x 340..740, y 860..1060) with a CanvasGroup, and a
// 20×20 badge button anchored at its top-right corner: x 720..740, y 1040..1060
struct Board {
    Ref<RectTransform> panel, badge;
    Ref<CanvasGroup> group;
    int clicks = 0;
};

// Looks the graphic up in the draw list and puts an upright box around its corners. Returns
// nothing if it is not drawn at all, so callers can tell hidden from misplaced.
std::optional<Rect> DrawnBounds(const Graphic* g) {
    for (auto& item : UiDrawOrder()) {
        if (item.graphic != g) continue;
        glm::vec2 lo(item.corners[0]), hi(item.corners[0]);
        for (auto& c : item.corners) {
            lo = glm::min(lo, glm::vec2(c));
            hi = glm::max(hi, glm::vec2(c));
        }
        return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    return std::nullopt;
}

bool TopIs(glm::vec2 at, const GameObject& g) {
    auto hits = EventSystem::RaycastAll(at);
    return !hits.empty() && hits.front().gameObject.get() == &g;
}

struct ChangeCase {
    const char* name;
    std::function<void(Board&)> change;   // made after the board has been laid out
    std::optional<Rect> badge;            // where the badge is then hit; none: not hit at all
};

class ChangeAfterLayout : public UiTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // The screen size is global, and ScreenResized changes it; restoring it here also works when a
    // failed ASSERT has left the test body early.
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
};

// The badge's centre lies 10 in and 10 down from the panel's top-right corner. Resized to 600×400,
// the panel has that corner at (840, 1160), so the badge starts at (820, 1140). With the pivot at
// its lower left, the panel begins at (540, 960) and the corner is (940, 1160). Scale 2 gives the
// same corner but doubles badge and offset: 940 - 40 = 900. Half the screen size halves
// everything.
const ChangeCase kChanges[] = {
    {"ParentResized", [](Board& b) { b.panel->SetSizeDelta({600, 400}); }, Rect{820, 1140, 20, 20}},
    {"ParentPivotMoved", [](Board& b) { b.panel->SetPivot({0, 0}); }, Rect{920, 1140, 20, 20}},
    {"ParentScaledThroughItsTransform", [](Board& b) { b.panel->transform().SetLocalScale(glm::vec3(2.0f)); },
     Rect{900, 1120, 40, 40}},
    {"ParentHidden", [](Board& b) { b.panel->gameObject().SetActive(false); }, std::nullopt},
    {"ParentMovedWhileHiddenThenShown",
     [](Board& b) {
         b.panel->gameObject().SetActive(false);
         // Lays out while the panel is hidden, so the move that follows is a change of its own
         // that must be noticed when the panel is shown again.
         UiLayoutNow();
         b.panel->transform().SetLocalPosition({100, 0, 0});
         b.panel->gameObject().SetActive(true);
     },
     Rect{820, 1040, 20, 20}},
    {"ParentMovedUnderAnotherElement",
     [](Board& b) {
         auto holder = UiTest::MakeRect("Holder", b.panel->transform().parent()->transform(), {0, -500}, {10, 10});
         b.panel->transform().SetParent(&holder->transform(), false);
     },
     Rect{720, 540, 20, 20}},
    {"ScreenResized", [](Board&) { Screen::SetSize(540, 960); }, Rect{360, 520, 10, 10}},
    {"GroupStopsBlockingRaycasts", [](Board& b) { b.group->blocksRaycasts = false; }, std::nullopt},
    {"GroupDisabled",
     [](Board& b) {
         b.group->blocksRaycasts = false;
         // The blocked state is settled first; disabling the group must then lift it, making the
         // badge hittable again.
         UiLayoutNow();
         b.group->SetEnabled(false);
     },
     Rect{720, 1040, 20, 20}},
    {"BadgeNoLongerARaycastTarget", [](Board& b) { b.badge->GetComponent<Image>()->raycastTarget = false; },
     std::nullopt},
    {"BadgeImageDisabled", [](Board& b) { b.badge->GetComponent<Image>()->SetEnabled(false); }, std::nullopt},
};

// The name becomes part of the test's name, where gtest allows letters, digits and underscores, so
// case names take no spaces.
INSTANTIATE_TEST_SUITE_P(Changes, ChangeAfterLayout, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Whatever changes above an element once it has been laid out, it is drawn and hit where it now is
TEST_P(ChangeAfterLayout, ElementIsDrawnAndHitWhereItNowIs) {
    Board b;
    b.panel = MakeRect("Panel", canvas->transform(), {0, 0}, {400, 200});
    b.group = b.panel->gameObject().AddComponent<CanvasGroup>();
    b.badge = MakeButton("Badge", b.panel->transform(), {-10, -10}, {20, 20}, &b.clicks)->GetComponent<RectTransform>();
    b.badge->SetAnchors({1, 1}, {1, 1});
    host.Step(2);
    // (730, 1050) is the badge's centre before the change. If it is not hit there to begin with, a
    // later miss would prove nothing, so the test stops.
    ASSERT_TRUE(TopIs({730, 1050}, b.badge->gameObject()));

    GetParam().change(b);
    host.Step();
    const std::optional<Rect>& want = GetParam().badge;
    if (!want) {
        EXPECT_FALSE(TopIs({730, 1050}, b.badge->gameObject()));
        EXPECT_TRUE(EventSystem::RaycastAll({730, 1050}).empty());
        return;
    }
    std::optional<Rect> drawn = DrawnBounds(b.badge->GetComponent<Image>().get());
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->x, want->x, 1e-3);
    EXPECT_NEAR(drawn->y, want->y, 1e-3);
    EXPECT_NEAR(drawn->width, want->width, 1e-3);
    EXPECT_NEAR(drawn->height, want->height, 1e-3);
    const glm::vec2 centre(want->x + want->width / 2, want->y + want->height / 2);
    EXPECT_TRUE(TopIs(centre, b.badge->gameObject()));
    Tap(centre);
    EXPECT_EQ(b.clicks, 1);
}

namespace {

// Moves its button to `to` in the Update of the frame it is armed, and presses there at once
class MoveAndPress final : public Behaviour {
public:
    Ref<RectTransform> target;
    glm::vec2 to{0.0f};
    bool armed = false;
    bool hitAtOnce = false;
    void Update() override {
        if (!armed) return;
        armed = false;
        target->SetAnchoredPosition(to);
        // Asked in the same Update, right after the move, so the raycast cannot wait for a later
        // frame's layout.
        hitAtOnce = TopIs(UiTest::At(to), target->gameObject());
        Input::InjectTap(0, UiTest::At(to));
    }
};

} // namespace

TEST_F(UiTest, RectMovedInUpdateIsHitAtItsNewPlaceByTheNextPointerEvent) {
    int clicks = 0;
    auto button = MakeButton("Button", canvas->transform(), {-300, 0}, {100, 100}, &clicks);
    auto mover = GameObject::Create("Mover")->AddComponent<MoveAndPress>();
    mover->target = button->GetComponent<RectTransform>();
    mover->to = {300, 400};
    host.Step(2);

    mover->armed = true;
    host.Step(3);
    EXPECT_TRUE(mover->hitAtOnce);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(EventSystem::RaycastAll(At({-300, 0})).empty());
}

TEST_F(UiTest, LayoutWorksOnlyWhereSomethingChanged) {
    auto panel = MakeRect("Panel", canvas->transform(), {0, 0}, {400, 200});
    for (int i = 0; i < 3; ++i) MakeImage("Icon", panel->transform(), {-100.0f + 100 * i, 0}, {50, 50});
    auto other = MakeImage("Other", canvas->transform(), {0, 500}, {50, 50});
    host.Step(2);

    const uint64_t before = ui_detail::NodesLaidOut();
    host.Step(5);
    UiDrawOrder();
    EXPECT_EQ(ui_detail::NodesLaidOut(), before) << "frames without a change";

    // Icons depend on their parent's rectangle, so a resized panel means 1 + 3 nodes, while the
    // colour change on the other image adds none.
    panel->SetSizeDelta({500, 200});
    other->color.a = 0.5f;   // drawn differently, laid out the same
    host.Step();
    EXPECT_EQ(ui_detail::NodesLaidOut(), before + 4) << "the panel and its three icons";
    EXPECT_EQ(DrawnBounds(other.get())->width, 50.0f);
}

TEST_F(UiTest, GridPlacesItsChildrenAgainWhenItsSettingsOrChildrenChange) {
    auto gridRect = MakeRect("Grid", canvas->transform(), {0, 0}, {400, 400});   // x 340..740, y 760..1160
    auto grid = gridRect->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 2;
    auto first = MakeImage("A", gridRect->transform(), {0, 0}, {1, 1});
    auto second = MakeImage("B", gridRect->transform(), {0, 0}, {1, 1});
    host.Step(2);
    // The second column starts one cell to the right of the grid's left edge: 340 + 100 = 440, and
    // with the wider cell 340 + 150 = 490.
    EXPECT_EQ(DrawnBounds(second.get())->x, 440.0f);

    grid->cellSize = {150, 50};
    host.Step();
    EXPECT_EQ(DrawnBounds(second.get())->x, 490.0f);

    // A child moved by code goes back to its cell (the grid and that child are laid out, not the
    // other children); a child hidden lets the next one move up
    const uint64_t before = ui_detail::NodesLaidOut();
    second->transform().SetLocalPosition({0, 0, 0});
    host.Step();
    EXPECT_EQ(DrawnBounds(second.get())->x, 490.0f);
    EXPECT_EQ(ui_detail::NodesLaidOut(), before + 2);
    // A scale leaves the child in its cell: the child alone is laid out; a size of its own is
    // undone by the grid
    second->transform().SetLocalScale(glm::vec3(2.0f));
    host.Step();
    // Cell width 150 times scale 2. The count below runs on from before the move, so 3 is the
    // earlier 2 plus this child.
    EXPECT_EQ(DrawnBounds(second.get())->width, 300.0f);
    EXPECT_EQ(ui_detail::NodesLaidOut(), before + 3);
    second->transform().SetLocalScale(glm::vec3(1.0f));
    second->GetComponent<RectTransform>()->SetSizeDelta({10, 10});
    host.Step();
    EXPECT_EQ(DrawnBounds(second.get())->width, 150.0f);
    // A hidden child gives up its cell: B moves to 340, and the new C then takes the second cell
    // at 490.
    first->gameObject().SetActive(false);
    host.Step();
    EXPECT_EQ(DrawnBounds(second.get())->x, 340.0f);
    auto third = MakeImage("C", gridRect->transform(), {0, 0}, {1, 1});
    host.Step();
    EXPECT_EQ(DrawnBounds(third.get())->x, 490.0f);
}

// Several changes in one frame are each laid out, however they sit in the tree: side by side
// (one subtree ends where the next begins) or far apart
TEST_F(UiTest, EveryChangeOfAFrameIsLaidOutWhereverItIs) {
    struct Move {
        const char* element;
        glm::vec2 to;
    };
    struct Case {
        const char* what;
        std::vector<Move> moves;
    };
    const Case cases[] = {
        {"two sibling images", {{"A", {-300, 100}}, {"B", {-200, 100}}}},
        {"an icon and an unrelated panel", {{"Icon1", {20, 0}}, {"Panel2", {100, -300}}}},
        {"a panel and the image after it", {{"Panel1", {50, 300}}, {"Gap", {300, 50}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = MakeRect("Root", canvas->transform(), {0, 0}, {1080, 1920});
        std::map<std::string, Ref<RectTransform>> rects;
        auto image = [&](const char* name, Transform& parent, glm::vec2 pos) {
            rects[name] = MakeImage(name, parent, pos, {50, 50})->GetComponent<RectTransform>();
        };
        image("A", root->transform(), {-300, 0});
        image("B", root->transform(), {-200, 0});
        rects["Panel1"] = MakeRect("Panel1", root->transform(), {0, 300}, {100, 100});
        image("Icon1", rects["Panel1"]->transform(), {0, 0});
        image("Gap", root->transform(), {300, 0});
        rects["Panel2"] = MakeRect("Panel2", root->transform(), {0, -300}, {100, 100});
        image("Icon2", rects["Panel2"]->transform(), {0, 0});
        host.Step(2);

        // All moves of a case happen before a single step, so one frame has to cover them
        // together.
        for (const Move& m : c.moves) rects[m.element]->SetAnchoredPosition(m.to);
        host.Step();
        for (const char* name : {"A", "B", "Icon1", "Gap", "Icon2"}) {
            const RectTransform& r = *rects[name];
            glm::vec2 at = r.anchoredPosition();
            // Positions are relative to the parent, so an icon in a panel adds the panel's own.
            // Icon1 moved to (20, 0) in Panel1 at (0, 300) is at (20, 300), or (560, 1260) on
            // screen; less half its size, its corner is (535, 1235).
            if (Transform* parent = r.transform().parent(); parent != &root->transform())
                at += parent->gameObject().GetComponent<RectTransform>()->anchoredPosition();
            const std::optional<Rect> drawn = DrawnBounds(r.GetComponent<Image>().get());
            ASSERT_TRUE(drawn) << name;
            EXPECT_EQ(glm::vec2(drawn->x, drawn->y), At(at) - glm::vec2(25, 25)) << name;
        }
        // The next case builds the same tree on the same canvas; the step lets the destruction
        // take effect first.
        Destroy(Ref<GameObject>(&root->gameObject()));
        host.Step();
    }
}
