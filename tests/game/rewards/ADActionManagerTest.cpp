/*
 * Checks the ADActionManager, called the router here, which carries out what a player earns from
 * an ad. The tests cover its flags over the first frame and a scene change, the entries it keeps
 * in RewardActions while it lives, and two rewards that work on a loaded run scene. The router
 * outlives scene loads, so a test creates it once and may then load the run scene several times
 * around it. Results are read from the save store as well as from the live objects.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/collection/GachaScript.h"
#include "game/core/RewardActions.h"
#include "game/run/Nothanks.h"
#include "tests/game/run/StageEndFixture.h"

using namespace velmoro;
using velmoro::test::StageEndTest;

namespace {

// Adds to the stage-end fixture a way to make the router alone. CreateRouter is called by each
// test at the point it needs, because one test wants a scene loaded first and another wants to see
// the reward table empty before.
class RouterTest : public StageEndTest {
protected:
    // The router as the boot scene leaves it, without the ad service
    void CreateRouter() {
        Runtime::Get().BeginBuild();
        router = CreateAdActionManager();
        Runtime::Get().EndBuild();
    }
};

// Sums the copies over every card and level, so a test can count newly drawn cards without knowing
// which ones came up.
int TotalOf(const std::vector<CardDB>& records) {
    int total = 0;
    for (const auto& r : records)
        for (int n : r.currentCardAmount) total += n;
    return total;
}

// [SECTION] Surviving and flags

void SetAllFlags(ADActionManager& r, bool value) {
    // A new flag has to be added here, in FlagsOf and in the vectors of 11 values that the flag
    // test compares with.
    r.SetIsContinue(value);
    r.SetIsRestart(value);
    r.SetIsFailedReward(value);
    r.SetIsPreStage(value);
    r.SetIsRewardAD(value);
    r.SetIsGoRun(value);
    r.SetIsScam(value);
    r.SetIsGoTrade(value);
    r.SetIsRewardCardPack(value);
    r.SetIsActualImage(value);
    r.SetIsRewardCard(value);
}

// In declaration order
std::vector<bool> FlagsOf(const ADActionManager& r) {
    return {r.IsContinue(), r.IsRestart(), r.IsFailedReward(), r.IsPreStage(), r.IsRewardAD(), r.IsGoRun(),
            r.IsScam(),     r.IsGoTrade(), r.IsRewardCardPack(), r.IsActualImage(), r.IsRewardCard()};
}

TEST_F(RouterTest, FirstFrameClearsSevenFlagsAndACopyInALaterSceneLeavesTheRouterAlone) {
    // Building "Later" creates a second manager, as happens when a scene that carries one is
    // loaded while the router is alive.
    SceneManager::SetBuildOrder({{"First", [] {}}, {"Later", [] { CreateAdActionManager(); }}});
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
    CreateRouter();
    SetAllFlags(*router, true);
    host.Step();
    // isFailedReward and the three automatic ones keep what they had
    EXPECT_EQ(FlagsOf(*router), (std::vector<bool>{false, false, true, false, false, false, false, false, true, true, true}));

    // All flags go up again after the first frame. If the copy or the scene change cleared any of
    // them, the last check would show it.
    SetAllFlags(*router, true);
    SceneManager::LoadScene("Later");
    host.Step(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Later");
    ASSERT_TRUE(router);
    EXPECT_EQ(ADActionManager::Instance(), router);
    // A count of one means the copy did not stay beside the router.
    EXPECT_EQ(FindObjectsOfType<ADActionManager>(true).size(), 1u);
    EXPECT_EQ(FlagsOf(*router), std::vector<bool>(11, true));
}

TEST_F(RouterTest, TheRouterFillsTheRewardTableWhileItLives) {
    struct Case {
        RewardAction key;
        const char* line;   // what the router's action logs without a run scene
    };
    const Case cases[] = {
        {RewardAction::NewCardPack, "GetNewCardPack without a run scene"},
        {RewardAction::AnotherCardPack, "GetAnotherCardPack"},
        {RewardAction::EpicCard, "EarnEpicCard without a run scene"},
    };
    // The table is empty beforehand, so the actions found further down must come from the router.
    for (const Case& c : cases) EXPECT_FALSE(RewardActions::Find(c.key)) << c.line;
    CreateRouter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto action = RewardActions::Find(c.key);
        ASSERT_TRUE(action);
        // A fresh capture for each action, so a line logged by the one before cannot match.
        LogCapture log;
        action();
        EXPECT_TRUE(log.Contains(c.line));
    }
    Destroy(Ref<GameObject>(router->gameObject()));
    // The table is looked up one frame after Destroy, when the router has gone and taken its
    // entries along.
    host.Step();
    for (const Case& c : cases) EXPECT_FALSE(RewardActions::Find(c.key)) << c.line;
}

// [SECTION] The epic card

TEST_F(RouterTest, EarnEpicCardGrantsTheLevelsAboveUpToTwoAndMovesOn) {
    struct Case {
        const char* what;
        int stored, replay, level;
        std::vector<int> added;   // per level
        int savedStage;
        const char* scene;
    };
    // The added copies run from the level above the reached one up to level 2: level 0 gives one
    // each of levels 1 and 2, level 1 gives one of level 2. Level 3 is never granted. The stage
    // goes up by one except after a replay, where 7 stays 7. Going from 4 to 5 leads to GameScene
    // here, while Continue on the result panel goes to MergeScene.
    const Case cases[] = {
        {"level 0 after the first stage", 0, 0, 0, {0, 1, 1, 0}, 1, "TradeScene"},
        {"level 1", 3, 0, 1, {0, 0, 1, 0}, 4, "GameScene"},
        {"level 2: nothing to add; a direct load, even at a fifth stage", 4, 0, 2, {0, 0, 0, 0}, 5, "GameScene"},
        {"after a replay the progress stays", 7, 6, 1, {0, 0, 1, 0}, 7, "GameScene"},
    };
    CreateRouter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp.store().Clear();
        Progress(c.stored);
        // Written only for a replay. Otherwise the key stays absent, which the -1 default further
        // down relies on.
        if (c.replay) SaveKeys::TmpStageNum.Save(c.replay);
        Load();
        StageRecord().currentCardLevel = c.level;
        // A copy, not a reference, because EarnEpicCard adds to the amounts in the record.
        const std::vector<int> before = StageRecord().currentCardAmount;
        router->SetIsFailedReward(true);

        LogCapture log;
        router->EarnEpicCard();
        EXPECT_TRUE(log.Contains("EarnEpicCard"));
        EXPECT_TRUE(log.Contains(std::to_string(c.level + 1)));
        EXPECT_FALSE(router->IsFailedReward());
        // The store is read before the next frame, while gm still belongs to the run scene that
        // the reward was earned in.
        const CardDB stored = SaveKeys::CardDBs.Load()[static_cast<size_t>(gm->imageNum)];
        EXPECT_EQ(stored.currentCardLevel, 0);
        for (int k = 0; k < kCardLevels; ++k) EXPECT_EQ(stored.currentCardAmount[k], before[k] + c.added[k]) << "level " << k;
        EXPECT_EQ(SaveKeys::StageNum.Load(), c.savedStage);
        EXPECT_EQ(SaveKeys::TmpStageNum.LoadOr(-1), c.replay ? 0 : -1);
        host.Step();
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
        // After a replay the replayed character's number decided the scene
        if (c.replay) {
            // The new scene's manager is back on the stored progress of 7, not on the replayed 6.
            EXPECT_EQ(GameManager::Instance()->StageNum, c.stored);
        }
    }
}

// [SECTION] Another card pack

// Runs a step inside the frame's Update and notes what the frame's LateUpdate saw
struct FrameSpy : Behaviour {
    std::function<void()> inUpdate;
    std::function<void()> inLateUpdate;
    void Update() override {
        // The exchange empties the slot before the call, so each function runs in one frame only.
        if (auto f = std::exchange(inUpdate, nullptr)) f();
    }
    void LateUpdate() override {
        if (auto f = std::exchange(inLateUpdate, nullptr)) f();
    }
};

TEST_F(RouterTest, GetAnotherCardPackChangesTheScreenOnlyAtTheEndOfTheFrame) {
    CreateRouter();
    Progress(2);
    Load();
    auto gacha = ui->GachaCanvas->GetComponent<GachaScript>();
    ui->GachaCanvas->SetActive(true);
    // As the first pack of a showing leaves it: the pack claimed, the offer up
    Destroy(gacha->cardPack);
    gacha->cardPack = nullptr;
    gacha->Cards.clear();
    ui->RewardPanel->SetActive(true);
    // The decline button comes two seconds after its panel, so 2.1 s are enough to have it up.
    host.Advance(2.1);
    auto decline = ui->RewardPanel->GetComponent<Nothanks>()->NothanksBtn;
    ASSERT_TRUE(decline->activeSelf());
    // Taken after the setup, so cards drawn while the canvas was being opened do not count towards
    // the three expected below.
    const int stored = TotalOf(SaveKeys::CardDBs.Load());

    // Both start at the opposite of what is expected, so the checks fail if the spy's LateUpdate
    // never runs.
    bool panelUpInFrame = false, packInFrame = true;
    auto spy = GameObject::Create("Spy")->AddComponent<FrameSpy>();
    spy->inUpdate = [&] { router->GetAnotherCardPack(); };
    spy->inLateUpdate = [&] {
        panelUpInFrame = ui->RewardPanel->activeSelf();
        packInFrame = bool(gacha->cardPack);
    };
    host.Step();
    EXPECT_TRUE(panelUpInFrame);
    EXPECT_FALSE(packInFrame);
    // At the end of that frame: a fresh pack, drawn and stored, and the offer put away
    EXPECT_TRUE(gacha->cardPack);
    EXPECT_EQ(gacha->Cards.size(), 3u);
    // All three new cards are already in the store when the frame ends, not just on the screen.
    EXPECT_EQ(TotalOf(SaveKeys::CardDBs.Load()), stored + 3);
    EXPECT_FALSE(ui->RewardPanel->activeSelf());
    // activeSelf is the button's own state, so it was switched off itself and not merely hidden
    // along with its panel.
    EXPECT_FALSE(decline->activeSelf());
    EXPECT_TRUE(ui->GachaCanvas->activeSelf());
}

} // namespace
