#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>


#include "game/bot/Bot.h"
#include "game/run/GameManager.h"
#include "game/run/UIManager.h"
#include "tests/game/bot/BotStageFixture.h"

namespace velmoro::test {
namespace {

// A straight road where each choice the bot makes shows in the numbers at the finish: the best
// gate of each row (+15, +20, +10, +5), a trap in front of the second row's best lane, three gems
// on the way to the third row and one far off the way to the fourth. Reward gates stand clear of
// every lane the bot wants and the bot is told to keep out of them.
constexpr const char* kChoicesTrack = R"({
  "path": [[0, 0, 0], [0, 0, 400], [0, 0, 800]],
  "finish": 700,
  "gateRows": [
    {"at": 150, "gates": [{"x": -10, "value": 5}, {"x": 10.5, "value": 15}]},
    {"at": 330, "gates": [{"x": -10, "value": 20}, {"x": 10.5, "value": -10}]},
    {"at": 520, "gates": [{"x": -11.5, "value": -5}, {"x": 0.25, "value": 10}, {"x": 12, "value": -15}]},
    {"at": 640, "gates": [{"x": -10, "value": 5}, {"x": 10.5, "value": -20}]}
  ],
  "rewardGates": [
    {"name": "GateRewardMoving2", "gates": [{"at": 680, "x": 12}]},
    {"name": "GateRewardMovingParent", "children": [{"name": "GateRewardMoving1", "active": false,
                                                     "gates": [{"at": 680, "x": -11.5}]}]}
  ],
  "traps": [{"at": 250, "x": -10}],
  "gems": [{"at": 420, "x": -4, "count": 3, "spacing": 10}, {"at": 600, "x": 15}]
})";

class BotSteering : public BotStageTest {
protected:
    void SetUp() override {
        BotStageTest::SetUp();
        std::ofstream(dir.path() / "track0.json") << kChoicesTrack;
        ASSERT_TRUE(LoadTrackTemplates(dir.path().string()));
    }
    TempDir dir{"velmoro-track"};
};

// Meter 15, +20 (level 1, 15 left), +10 (level 2, 5 left), +5: 10. A trap hit, a worse gate or a
// missed row each leaves another meter; the dear gem would make four
TEST_F(BotSteering, TakesTheBestGatesPassesTheTrapAndPicksUpOnlyTheCheapGems) {
    bot::BotOptions options;
    options.rewardGates = false;
    auto report = PlayStage(0, options);
    ASSERT_TRUE(report) << "the runner never stopped";
    auto gm = GameManager::Instance();
    ASSERT_TRUE(gm);
    EXPECT_EQ(report->level, 2);
    EXPECT_EQ(gm->gemCount, 10);
    EXPECT_EQ(report->gemsTaken, 3);
}

// The first stage's reward gate gives the top card away
TEST_F(BotSteering, SteersIntoARewardGateWhenAllowed) {
    auto report = PlayStage(0, bot::BotOptions{});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->level, 3);
}

// Every track of the game, from a store whose "StageNum" is its number, with seed 1
class BotTracks : public BotStageTest {};

TEST_F(BotTracks, RunsEveryTrackToItsEndAndReachesLevelOneOnMost) {
    const int tracks = static_cast<int>(TrackTemplates().size());
    ASSERT_GE(tracks, 5);
    int levelled = 0;
    std::printf("track  level  gems   (reward gates passed by)\n");
    for (int k = 0; k < 5; ++k) {
        Fresh();
        bot::BotOptions options;
        options.rewardGates = false;
        options.cardPackButton = false;
        auto report = PlayStage(k, options);
        ASSERT_TRUE(report) << "track " << k << ": the runner never stopped";
        EXPECT_EQ(report->track, k);
        EXPECT_GT(report->gemsTaken, 0) << "track " << k;
        if (report->level >= 1) ++levelled;
        std::printf("%5d  %5d  %4d\n", report->track, report->level, report->gemsTaken);
    }
    EXPECT_GE(levelled, 3);
}

// The three skills over the game's tracks without reward gates: each better player ends with more on
// the meter (20 a level) on the whole, and a skilled one is never behind a careless one
TEST_F(BotTracks, BetterSkillsEndHigher) {
    const bot::BotSkill skills[] = {bot::BotSkill::Careless, bot::BotSkill::Average, bot::BotSkill::Skilled};
    int totals[3] = {};
    for (uint64_t seed = 1; seed <= 3; ++seed)
        for (int k = 0; k < 5; ++k) {
            int score[3] = {};
            for (int i = 0; i < 3; ++i) {
                Fresh();
                Random::InitState(seed);
                bot::BotOptions options;
                options.rewardGates = false;
                options.cardPackButton = false;
                options.skill = skills[i];
                auto report = PlayStage(k, options);
                ASSERT_TRUE(report) << bot::BotSkillName(skills[i]) << " on track " << k << ": the runner never stopped";
                score[i] = 20 * report->level + GameManager::Instance()->gemCount;
                totals[i] += score[i];
            }
            EXPECT_GE(score[2], score[0]) << "track " << k << ", seed " << seed;
        }
    EXPECT_LT(totals[0], totals[1]);
    EXPECT_LT(totals[1], totals[2]);
}

} // namespace
} // namespace velmoro::test

namespace velmoro::test {

// The bot answers the stage result at once, or looks at it for the seconds it is told to first
TEST_F(BotStageTest, LooksAtTheStageResultForItsLingerBeforeItGoesOn) {
    auto resultUp = [] {
        auto ui = UIManager::Instance();
        return ui && ((ui->EngindUI && ui->EngindUI->activeInHierarchy()) ||
                      (ui->EndingUITwo && ui->EndingUITwo->activeInHierarchy()));
    };
    for (float linger : {0.0f, 2.0f}) {
        Fresh();
        bot::BotOptions options;
        options.linger = linger;
        ASSERT_TRUE(PlayStage(0, options)) << linger;
        ASSERT_TRUE(host.RunUntil(resultUp, 2000)) << linger;
        int frames = 0;
        while (resultUp() && frames < 1000) {
            host.Step();
            ++frames;
        }
        // The headless host's clock runs at 60 frames a second
        EXPECT_GE(frames, static_cast<int>(linger * 60)) << linger;
        EXPECT_LT(frames, static_cast<int>(linger * 60) + 60) << linger;
    }
}

} // namespace velmoro::test
