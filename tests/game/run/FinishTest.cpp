#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "game/collection/GachaScript.h"
#include "game/ads/BannerArea.h"
#include "game/run/Nothanks.h"
#include "tests/game/run/StageEndFixture.h"

using namespace velmoro;
using velmoro::test::StageEndTest;

namespace {

bool HasLine(const LogCapture& log, const std::string& text) {
    for (const auto& line : log.Lines())
        if (line.text == text) return true;
    return false;
}

std::string TextureOf(const Ref<GameObject>& image) {
    auto raw = image->GetComponent<RawImage>();
    return raw->enabled() && raw->texture ? raw->texture->name : "";
}

// [SECTION] The finish line

TEST_F(StageEndTest, FinishLineStopsTheRunnerAndPosesTheFinishInRealTime) {
    Load();
    Player& runner = *gm->player;
    ReachFinish();
    Final& line = *FinishLine();

    EXPECT_FALSE(runner.IsStart);
    EXPECT_FALSE(runner.follower->follow);
    EXPECT_EQ(runner.audio->playingClipName(), "clap");
    EXPECT_TRUE(runner.anim->GetBool("Final"));
    ASSERT_EQ(line.confetties.size(), 4u);
    for (const auto& confetti : line.confetties) EXPECT_TRUE(confetti->gameObject().activeSelf());
    // The camera has left the runner for the finish view; the runner stands at its pose
    Transform& camera = runner.mainCamera->transform();
    EXPECT_EQ(camera.parent(), nullptr);
    EXPECT_LT(glm::distance(camera.position(), line.camerapos->position()), 1e-3f);
    EXPECT_LT(glm::distance(runner.transform().position(), line.playerpos->position()), 1e-3f);

    // Real time: the panel comes 3 s later although the stage stands still, and nothing moves
    const float distance = runner.follower->distance();
    Time::SetTimeScale(0);
    host.Advance(2.9);
    EXPECT_FALSE(ui->EndingUITwo->activeSelf());
    host.Advance(0.15);
    EXPECT_TRUE(ui->EndingUITwo->activeSelf());
    EXPECT_FALSE(ui->EngindUI->activeSelf());
    Time::SetTimeScale(1);
    host.Advance(1.0);
    EXPECT_EQ(runner.follower->distance(), distance);
    EXPECT_LT(glm::distance(runner.transform().position(), line.playerpos->position()), 1e-3f);
}

TEST_F(StageEndTest, ALongFrameThatCarriesTheRunnerPastTheLineStillEndsTheStage) {
    // A stall of the device: one frame counts a third of a second and the runner moves 16 units
    // at once, from just short of the line's trigger to far beyond it; no physics step saw the two meet
    Load();
    Player& runner = *gm->player;
    ASSERT_TRUE(host.RunUntil([&] { return bool(runner.follower->spline); }, 10));
    const float finish = FinishOf(gm->StageNum);
    runner.follower->SetDistance(finish - 3.0f);
    host.SetFrameDt(Time::kMaxDelta);
    host.Step();
    host.SetFrameDt(1.0f / 60.0f);
    ASSERT_GT(runner.follower->distance(), finish + 10.0f);
    host.Step();
    EXPECT_TRUE(FinishLine()->finished());
    EXPECT_FALSE(runner.IsStart);
    EXPECT_FALSE(runner.follower->follow);
    host.Advance(3.05);
    EXPECT_TRUE(ui->EndingUITwo->activeSelf());
}

TEST_F(StageEndTest, ResultPanelFollowsTheLevelReachedAndBooksOneCopyOfEachLevelUpToIt) {
    struct Case {
        int level;
        bool engind;   // EngindUI, else EndingUITwo
        const char *picture, *frame;
        const char* reached;   // the badge beside the picture
        int litStars;
    };
    const Case cases[] = {{0, false, "card/p0/2", "frame/2", "Lv 1", 0},
                          {1, false, "card/p0/2", "frame/2", "Lv 2", 1},
                          {2, true, "card/p0/2", "frame/2", "Lv 3", 2},
                          {3, true, "card/p0/3", "frame/3", "Lv 4", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        temp.store().Clear();
        Progress(0, 0);
        Load();
        StageRecord().currentCardLevel = c.level;
        gm->isActualImage = c.level == 3;   // only a reward gate makes a top card
        const std::vector<int> before = StageRecord().currentCardAmount;
        ReachResult();

        const Ref<GameObject>& shown = c.engind ? ui->EngindUI : ui->EndingUITwo;
        const Ref<GameObject>& other = c.engind ? ui->EndingUITwo : ui->EngindUI;
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_FALSE(other->activeSelf());
        EXPECT_EQ(TextureOf(Ending(shown)->rewardImg), c.picture);
        EXPECT_EQ(TextureOf(Ending(shown)->frameImg), c.frame);
        // The picture promises the level-2 card; the badge and stars tell the level really reached
        ASSERT_TRUE(Ending(shown)->reachedLevel);
        EXPECT_EQ(Ending(shown)->reachedLevel->text, c.reached);
        int lit = 0;
        for (auto& star : Ending(shown)->reachedStars) lit += star->color.a == 1.0f;
        EXPECT_EQ(lit, c.litStars);
        for (int k = 0; k < kCardLevels; ++k)
            EXPECT_EQ(StageRecord().currentCardAmount[k], before[k] + (k <= c.level ? 1 : 0)) << "level " << k;
        // Booked in memory; the store gets them with Continue
        EXPECT_EQ(SaveKeys::CardDBs.Load()[0].currentCardAmount, before);
    }
}

// [SECTION] Continue

TEST_F(StageEndTest, ContinueStoresTheProgressAndLeavesForTheNextScene) {
    struct Case {
        const char* what;
        int stored, replay;   // "StageNum" in the store, "TmpStageNum" (0: none)
        int savedStage;       // "StageNum" afterwards
        const char* scene;
        const char* stageLine;   // StartNewStage's line, "" when it is not called
        bool again;
    };
    const Case cases[] = {
        {"first stage: the trade", 0, 0, 1, "TradeScene", "", false},
        {"an ordinary stage", 2, 0, 3, "GameScene", "Stage : 3", true},
        {"fifth stage: the merge", 4, 0, 5, "MergeScene", "Stage : 5", true},
        {"a replay keeps the progress", 7, 6, 7, "GameScene", "Stage : 6", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp.store().Clear();
        Progress(c.stored);
        if (c.replay) SaveKeys::TmpStageNum.Save(c.replay);
        SaveKeys::isCardPackOpened.Save(true);
        Load();
        ReachResult();
        const std::vector<CardDB> booked = gm->cardManager->cardDBs;

        LogCapture log;
        Ending(ui->EngindUI)->Continue();
        EXPECT_EQ(log.Contains("Stage : "), *c.stageLine != '\0');
        if (*c.stageLine) {
            EXPECT_TRUE(HasLine(log, c.stageLine));
        }
        EXPECT_EQ(HasLine(log, "trade"), c.savedStage == 1);
        EXPECT_EQ(HasLine(log, "again"), c.again);
        EXPECT_EQ(SaveKeys::StageNum.Load(), c.savedStage);
        EXPECT_EQ(SaveKeys::TmpStageNum.LoadOr(-1), c.replay ? 0 : -1);
        EXPECT_EQ(SaveKeys::CardDBs.Load(), booked);
        EXPECT_FALSE(SaveKeys::isCardPackOpened.Load());

        // A second tap before the load changes nothing
        Ending(ui->EngindUI)->Continue();
        EXPECT_EQ(SaveKeys::StageNum.Load(), c.savedStage);
        host.Step();
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
    }
}

TEST_F(StageEndTest, ContinueWritesTheProgressThenTheCardsThenThePackFlag) {
    // A closed store refuses every save with an error line naming the key: the lines give the order
    auto writes = [](const LogCapture& log) {
        std::vector<std::string> keys;
        for (const auto& line : log.Lines()) {
            const auto open = line.text.find('"'), close = line.text.rfind('"');
            if (line.text.find("not saved") != std::string::npos && open != close)
                keys.push_back(line.text.substr(open + 1, close - open - 1));
        }
        return keys;
    };
    const auto dir = temp.store().File().parent_path();
    for (int replay : {0, 4}) {
        SCOPED_TRACE(replay ? "replay" : "ordinary stage");
        ASSERT_TRUE(temp.store().Open(dir));
        temp.store().Clear();
        Progress(2);
        if (replay) SaveKeys::TmpStageNum.Save(replay);
        Load();
        temp.store().Close();
        LogCapture log;
        Ending(ui->EndingUITwo)->Continue();
        const std::vector<std::string> expected = {replay ? "TmpStageNum" : "StageNum", "CardDB", "isCardPackOpened"};
        EXPECT_EQ(writes(log), expected);
        host.Step();   // the load Continue asked for, before the next case builds its own
    }
}

// [SECTION] No-thanks buttons

TEST_F(StageEndTest, NoThanksButtonsComeExactlyTwoSecondsAfterTheirPanelEvenWhileTimeStands) {
    Load();
    struct Case {
        const char* what;
        Ref<GameObject> panel, button;
        bool heldBack;
    };
    const Case cases[] = {
        {"EndingUITwo", ui->EndingUITwo, Ending(ui->EndingUITwo)->noThanksBtn, true},
        {"EngindUI: complete, shown at once", ui->EngindUI, Ending(ui->EngindUI)->noThanksBtn, false},
        {"RewardPanel", ui->RewardPanel, ui->RewardPanel->GetComponent<Nothanks>()->NothanksBtn, true},
    };
    ui->GachaCanvas->GetComponent<GachaScript>()->SetEnabled(false);   // the panel alone, no pack
    ui->GachaCanvas->SetActive(true);
    Time::SetTimeScale(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.panel->SetActive(true);
        EXPECT_EQ(c.button->activeSelf(), !c.heldBack);
        host.Step(99);   // 1.98 s
        EXPECT_EQ(c.button->activeSelf(), !c.heldBack);
        host.Step(2);
        EXPECT_TRUE(c.button->activeSelf());
        c.panel->SetActive(false);
    }
}

// The result's buttons stand clear of the banner strip and of the display's bottom row, which
// shows dimmed under the panel, with a finger's margin: a tap meant for one never lands on another
TEST_F(StageEndTest, ResultButtonsStandClearOfTheDimmedDisplayAndTheBanner) {
    constexpr float kMargin = 30.0f;
    for (int level : {1, 2}) {   // the two panels
        SCOPED_TRACE("level " + std::to_string(level));
        temp.store().Clear();
        Progress(7);   // trade and merge buttons shown
        Load();
        StageRecord().currentCardLevel = level;
        ReachResult();
        host.Advance(2.1);   // the held-back no-thanks button is up
        ASSERT_TRUE(ui->TradeButton->activeInHierarchy() && ui->favorBtn->activeInHierarchy());
        const Ref<GameObject>& panel = level >= 2 ? ui->EngindUI : ui->EndingUITwo;
        ASSERT_TRUE(panel->activeInHierarchy());

        std::vector<std::pair<std::string, Rect>> below = {{"banner", Rect{0, 0, 1080, BannerHeight()}}};
        for (auto* hud : {&ui->TradeButton, &ui->favorBtn}) below.emplace_back((*hud)->name, (*hud)->GetComponent<RectTransform>()->screenRect());
        int buttons = 0;
        for (auto& button : panel->GetComponentsInChildren<Button>(false)) {
            ++buttons;
            const Rect r = button->GetComponent<RectTransform>()->screenRect();
            for (auto& [name, other] : below) {
                const bool apartAcross = r.x >= other.x + other.width + kMargin || other.x >= r.x + r.width + kMargin;
                const bool apartUp = r.y >= other.y + other.height + kMargin || other.y >= r.y + r.height + kMargin;
                EXPECT_TRUE(apartAcross || apartUp) << button->gameObject().name << " within " << kMargin << " of " << name;
            }
        }
        EXPECT_EQ(buttons, 3) << "full card, continue and no thanks";
    }
}

// [SECTION] The epic card

struct EpicCase {
    const char* network;
    enum { NoAd, Closed, Watched } outcome;
};

class EpicCardTest : public StageEndTest, public ::testing::WithParamInterface<EpicCase> {};

TEST_P(EpicCardTest, RewardAdvancesTheStageAndWithoutOneTheDisplayComesBack) {
    const EpicCase& c = GetParam();
    StartAds(c.network);
    Load();
    StageRecord().currentCardLevel = 1;
    ReachResult();
    ASSERT_TRUE(Press("EpicCardButton"));
    if (c.outcome == EpicCase::NoAd) {
        // Nothing to show: the load-failed panel, and the display is back at once
        EXPECT_TRUE(ads->loadFailedPanel() && ads->loadFailedPanel()->activeSelf());
        EXPECT_TRUE(ui->canvas->activeSelf());
        return;
    }
    EXPECT_FALSE(ui->canvas->activeSelf());
    host.RunUntil([&] { return SceneManager::GetActiveScene().name != "GameScene" || ui->canvas->activeSelf(); }, 1200);
    if (c.outcome == EpicCase::Watched) {
        EXPECT_EQ(SceneManager::GetActiveScene().name, "TradeScene");
        EXPECT_EQ(SaveKeys::StageNum.Load(), 1);
        return;
    }
    EXPECT_TRUE(ui->canvas->activeSelf());
    EXPECT_TRUE(ui->EndingUITwo->activeSelf());
    EXPECT_EQ(SaveKeys::StageNum.Load(), 0);
    // The panel is still there to go on from
    EXPECT_TRUE(Press("ContinueButton"));
}

std::string OutcomeName(const ::testing::TestParamInfo<EpicCase>& info) {
    const char* names[] = {"NoAdReady", "ClosedEarly", "Watched"};
    return names[info.param.outcome];
}

INSTANTIATE_TEST_SUITE_P(Ads, EpicCardTest,
                         ::testing::Values(EpicCase{"fill=0", EpicCase::NoAd},
                                           EpicCase{"fill=1,latency=0.1,duration=2,viewer=close", EpicCase::Closed},
                                           EpicCase{"fill=1,latency=0.1,duration=2,viewer=watch", EpicCase::Watched}),
                         OutcomeName);

} // namespace
