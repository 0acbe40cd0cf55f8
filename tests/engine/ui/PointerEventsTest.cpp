/*
 * Injects pointer input and checks which object gets the click, drag or drop. The overlap cases
 * are a table: a row's arrange changes a board of two buttons, then one tap must give the row's
 * click counts. The drag tests send a pointer along a path and read the counters kept by small
 * handler components. Injected input is handled as the host steps, so the checks come after enough
 * frames for the whole gesture.
 */
#include <functional>

#include "UiTestSupport.h"

using namespace velmoro;
using velmoro::test::UiTest;

namespace {

// Two overlapping buttons; "Over" is the later sibling, so it lies on top where they overlap
struct Board {
    int underClicks = 0, overClicks = 0;
    Ref<Button> under, over;
    Ref<Canvas> canvas;
};

struct CoverCase {
    const char* name;
    std::function<void(Board&)> arrange;
    int underClicks, overClicks;
};

class ClickOnOverlap : public UiTest, public ::testing::WithParamInterface<CoverCase> {};

// A full-screen panel laid over the board
Ref<Image> Cover(Board& b) { return UiTest::MakeImage("Cover", b.canvas->transform(), {0, 0}, {1080, 1920}); }

const CoverCase kCovers[] = {
    {"Nothing", [](Board&) {}, 0, 1},
    {"LabelOnTheTopButton",
     [](Board& b) {
         // The label covers the whole of its parent, the top button, yet the tap must still count
         // as a click on that button.
         auto rt = UiTest::MakeRect("Label", b.over->transform(), {0, 0}, {200, 200});
         rt->gameObject().AddComponent<TextLabel>()->text = "Go";
     },
     0, 1},
    {"PanelThatIsNoRaycastTarget", [](Board& b) { Cover(b)->raycastTarget = false; }, 0, 1},
    {"PanelInAGroupThatLetsRaycastsThrough",
     [](Board& b) { Cover(b)->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 0, 1},
    {"InactivePanel", [](Board& b) { Cover(b)->gameObject().SetActive(false); }, 0, 1},
    {"DisabledImage", [](Board& b) { Cover(b)->SetEnabled(false); }, 0, 1},
    {"InvisiblePanelStillBlocks", [](Board& b) { Cover(b)->color.a = 0; }, 0, 0},
    {"HigherCanvasOnTop",
     [](Board&) {
         // Sorting order 1 beats the board's canvas at 0. The dialog spans -300..300 and so covers
         // the tap at (75, 0); it carries no button, so neither counter moves.
         auto popup = UiTest::MakeCanvas("Popup", 1);
         UiTest::MakeImage("Dialog", popup->transform(), {0, 0}, {600, 600});
     },
     0, 0},
    {"LowerCanvasMadeLaterStaysBelow",
     [](Board& b) {
         auto back = UiTest::MakeCanvas("Backdrop", -1);
         UiTest::MakeImage("Wall", back->transform(), {0, 0}, {1080, 1920});
         (void)b;
     },
     0, 1},
    {"TopButtonNotInteractable", [](Board& b) { b.over->SetInteractable(false); }, 0, 0},
    {"TopButtonInANonInteractableGroup",
     [](Board& b) { b.over->gameObject().AddComponent<CanvasGroup>()->interactable = false; }, 0, 0},
    {"TopButtonMovedToTheBack", [](Board& b) { b.over->transform().SetSiblingIndex(0); }, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Covers, ClickOnOverlap, ::testing::ValuesIn(kCovers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// A button that is not interactable still catches the tap: those rows expect 0 and 0, not a click
// that falls through to the lower button.
TEST_P(ClickOnOverlap, ReachesOnlyTheTopMostRaycastTarget) {
    Board b;
    b.canvas = canvas;
    b.under = MakeButton("Under", canvas->transform(), {0, 0}, {200, 200}, &b.underClicks);
    b.over = MakeButton("Over", canvas->transform(), {150, 0}, {200, 200}, &b.overClicks);
    GetParam().arrange(b);
    // Under spans x -100..100 and Over 50..250, so 75 lies in the shared strip 50..100.
    Tap(At({75, 0}));   // inside both buttons
    EXPECT_EQ(b.underClicks, GetParam().underClicks);
    EXPECT_EQ(b.overClicks, GetParam().overClicks);
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    int a = 0, b = 0;
    MakeButton("A", canvas->transform(), {-200, 0}, {100, 100}, &a);
    MakeButton("B", canvas->transform(), {200, 0}, {100, 100}, &b);

    Input::InjectDrag(0, At({-200, 0}), At({200, 0}), 4);
    // Three frames beyond the 4 moves, so that the press and the release are handled too.
    host.Step(7);
    // The counters only go up, so a sum of zero means that neither button was clicked.
    EXPECT_EQ(a + b, 0);

    // Sliding off and back onto a button without a drag handler is still a click
    Input::InjectPress(0, At({-200, 0}));
    host.Step();
    Input::InjectMove(0, At({0, 0}));
    host.Step();
    // Still within A's span of -250..-150 but 10 units from the press: the release has to hit the
    // same button, not the same point.
    Input::InjectMove(0, At({-190, 0}));
    host.Step();
    Input::InjectRelease(0, At({-190, 0}));
    host.Step(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

namespace {

// A token dragged over the board, like a merge token: it follows the pointer and, when asked to,
// stops catching the pointer during the drag so the drop sees what lies below it
class DragProbe : public Behaviour,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler,
                  public IPointerClickHandler {
public:
    bool letThrough = true;
    int begins = 0, drags = 0, clicks = 0;
    Ref<GameObject> droppedOn;
    glm::vec2 positionAtEnd{0.0f};

    void OnBeginDrag(PointerEventData&) override {
        ++begins;
        if (letThrough) GetComponent<CanvasGroup>()->blocksRaycasts = false;
    }
    void OnDrag(PointerEventData& e) override {
        ++drags;
        auto rt = GetComponent<RectTransform>();
        // Adds screen pixels to canvas units, which is right only while the canvas scale is 1, as
        // in this fixture.
        rt->SetAnchoredPosition(rt->anchoredPosition() + e.delta);
    }
    void OnEndDrag(PointerEventData& e) override {
        // What lay under the pointer at the release: the token itself, unless it let raycasts
        // through.
        droppedOn = e.pointerCurrentRaycast.gameObject;
        positionAtEnd = GetComponent<RectTransform>()->anchoredPosition();
        // Undoes OnBeginDrag; a token left letting raycasts through could not be picked up again.
        GetComponent<CanvasGroup>()->blocksRaycasts = true;
    }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

class DropCounter : public Behaviour, public IDropHandler {
public:
    int drops = 0;
    void OnDrop(PointerEventData&) override { ++drops; }
};

} // namespace

TEST_F(UiTest, EndDragSeesTheSlotUnderATokenThatLetsRaycastsThrough) {
    for (bool letThrough : {true, false}) {
        SCOPED_TRACE(letThrough ? "token lets raycasts through" : "token blocks raycasts");
        auto slot = MakeImage("Slot", canvas->transform(), {300, 0}, {150, 150});
        auto drop = slot->gameObject().AddComponent<DropCounter>();
        auto token = MakeImage("Token", canvas->transform(), {0, 0}, {100, 100});
        token->gameObject().AddComponent<CanvasGroup>();
        auto probe = token->gameObject().AddComponent<DragProbe>();
        probe->letThrough = letThrough;

        // Ten moves of 30 units. The token ends at x 250..350, inside the slot's 225..375 and
        // above it as the later sibling, so letThrough alone decides what the release hits.
        Input::InjectDrag(0, At({0, 0}), At({300, 0}), 10);
        host.Step(13);

        EXPECT_EQ(probe->begins, 1);
        EXPECT_EQ(probe->drags, 10);
        EXPECT_EQ(probe->clicks, 0);   // a drag is no click
        EXPECT_EQ(probe->positionAtEnd, glm::vec2(300, 0));
        if (letThrough) {
            EXPECT_EQ(probe->droppedOn, Ref<GameObject>(&slot->gameObject()));
            EXPECT_EQ(drop->drops, 1);
        } else {
            EXPECT_EQ(probe->droppedOn, Ref<GameObject>(&token->gameObject()));
            EXPECT_EQ(drop->drops, 0);
        }
        EXPECT_TRUE(token->GetComponent<CanvasGroup>()->blocksRaycasts);
        // Both passes share one canvas, so the first pair is switched off; otherwise it would
        // still lie where the second pass drags.
        slot->gameObject().SetActive(false);
        token->gameObject().SetActive(false);
    }
}

TEST_F(UiTest, RaycastAllListsEveryTargetTopMostFirst) {
    auto back = MakeImage("Back", canvas->transform(), {0, 0}, {600, 600});
    auto card = MakeImage("Card", back->transform(), {0, 0}, {200, 300});
    card->transform().SetLocalEulerAngles({0, 0, 45});   // turned: its corners miss, its middle hits
    MakeImage("Elsewhere", canvas->transform(), {400, 0}, {50, 50});

    std::vector<std::string> names;
    for (auto& hit : EventSystem::RaycastAll(At({0, 0}))) names.push_back(hit.gameObject->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Card", "Back"}));
    // Turned back by 45 degrees, (95, 145) is about (170, 35) along the card's own axes, past its
    // half width of 100, so only Back is hit.
    EXPECT_EQ(EventSystem::RaycastAll(At({95, 145})).size(), 1u);   // the unturned card's corner
}
