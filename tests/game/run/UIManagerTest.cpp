/*
 * Writes saved progress, loads the run scene and reads which objects the display manager has left
 * active. The stage number and the trade-seen value go into the save store first, because the
 * display is judged by what it shows after a load. Other tests press its buttons and check the
 * scene or panel that results. The last one swaps in a different scene to show that the stage
 * rules stay out of it.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "tests/game/run/RunSceneFixture.h"

using namespace velmoro;
using velmoro::test::RunSceneTest;

namespace {

// The two stage 1 rows differ only in the trade value: with 0 the trade button and the first
// tutorial show, with 1 both give way to the second tutorial. The review panel belongs to the
// stage 2 row alone.
TEST_F(RunSceneTest, StageNumberDecidesWhichButtonsAndTutorialsTheDisplayOffers) {
    struct Case {
        int stage, tradeUI;
        // collection, epic collection, card pack, trade, merge, first tutorial, second tutorial, review
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {0, 0, {false, false, false, false, false, false, false, false}},
        {1, 0, {true, true, false, true, false, true, false, false}},
        {1, 1, {true, true, false, false, false, false, true, false}},
        {2, 1, {true, true, false, true, false, false, false, true}},
        {3, 1, {true, true, true, true, false, false, false, false}},
        {4, 1, {true, true, true, true, false, false, false, false}},
        {7, 1, {true, true, true, true, true, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", trade seen " + std::to_string(c.tradeUI));
        // All cases share one fixture, so a key left by the previous case would otherwise decide
        // this one.
        temp.store().Clear();
        Progress(c.stage, c.tradeUI);
        Load();
        // The order here must follow the columns of `shown`: the loop pairs them by index and
        // takes its bound from `shown`.
        const Ref<GameObject>* objects[] = {&ui->CollectionButton, &ui->EpicCollectionButton, &ui->CardPackButton,
                                            &ui->TradeButton,      &ui->favorBtn,             &ui->TutoOneUI,
                                            &ui->tutoTwoUI,        &ui->ReviewPanel};
        for (size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ((*objects[i])->activeSelf(), c.shown[i]) << (*objects[i])->name;
    }
}

TEST_F(RunSceneTest, CardPackButtonIsOfferedFromStageThreeUntilTaken) {
    struct Case {
        int stage;
        int taken;   // -1: the key was never written
        bool shown;
    };
    const Case cases[] = {{2, 0, false}, {3, 0, true}, {3, 1, false}, {3, -1, true}, {2, -1, false}, {6, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", taken " + std::to_string(c.taken));
        temp.store().Clear();
        Progress(c.stage);
        // With -1 nothing is saved, so the key is absent after the clear. The case {3, -1, true}
        // shows that an absent key counts as not taken.
        if (c.taken >= 0) SaveKeys::isCardPackOpened.Save(c.taken == 1);
        Load();
        EXPECT_EQ(ui->CardPackButton->activeSelf(), c.shown);
        EXPECT_EQ(gm->isCardPackOpened, c.taken == 1);
    }
}

TEST_F(RunSceneTest, DisplayShowsOnlyOnceTheFirstFrameHasEnded) {
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
    // Read between the load and the first step, the only moment at which the canvas is still
    // expected to be hidden.
    EXPECT_FALSE(UIManager::Instance()->canvas->activeSelf());
    host.Step();
    EXPECT_TRUE(UIManager::Instance()->canvas->activeSelf());
}

TEST_F(RunSceneTest, TradeAndMergeButtonsLeaveForTheirScenes) {
    struct Case {
        Ref<GameObject> UIManager::*button;
        const char* scene;
    };
    for (const auto& c : {Case{&UIManager::TradeButton, "TradeScene"}, Case{&UIManager::favorBtn, "MergeScene"}}) {
        SCOPED_TRACE(c.scene);
        Progress(7);
        Load();
        ((*ui).*c.button)->GetComponent<Button>()->Press();
        // The scene is read after a frame, so the switch need not happen inside the press itself.
        host.Step();
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
    }
}

TEST_F(RunSceneTest, TutorialPanelsCloseWithATap) {
    for (int tradeUI : {0, 1}) {
        Progress(1, tradeUI);
        Load();
        Ref<GameObject> panel = tradeUI == 0 ? ui->TutoOneUI : ui->tutoTwoUI;
        ASSERT_TRUE(panel->activeSelf());
        panel->GetComponent<Button>()->Press();
        // No frame is run after the press, so the panel has to close within the click.
        EXPECT_FALSE(panel->activeSelf()) << panel->name;
    }
}

TEST_F(RunSceneTest, OtherScenesLeaveTheirDisplayAlone) {
    // The trade scene keeps a display manager for its own panel; the run scene's table is not for it
    SceneManager::SetBuildOrder({{"TradeScene", [] {
                                      auto go = GameObject::Create("UI");
                                      auto ui = go->AddComponent<UIManager>();
                                      ui->TradeButton = GameObject::Create("TradeButton", go);
                                  }}});
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
    host.Step();
    // No progress is written here, and the table's stage 0 row hides this button, so it stays
    // active only if the stage rules are skipped.
    EXPECT_TRUE(UIManager::Instance()->TradeButton->activeSelf());
}

} // namespace
