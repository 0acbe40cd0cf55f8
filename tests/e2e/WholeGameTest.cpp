#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "game/bot/Bot.h"
#include "game/core/MergeKeys.h"
#include "game/core/SaveKeys.h"
#include "game/core/SlotState.h"
#include "game/launch/Launch.h"
#include "game/launch/RunProgress.h"
#include "game/scenes/MergeScene.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/TradeScene.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {
namespace {

// The one error line a whole game writes by design: an interstitial asked for while the ad
// service's timer or its quiet time holds it back
constexpr const char* kHeldBack = "Interstitial ad is not ready yet.";

// The game as the executable starts it (`velmoro --headless --bot --fresh --seed 1 --stages N`):
// a fresh store, the start-up scene first, the bot playing
class WholeGame : public ::testing::Test {
protected:
    void Play(int stages, int maxFrames, int seed = 1) {
        game::LaunchOptions options;
        options.headless = true;
        options.bot = true;
        options.stages = stages;
        options.seed = seed;
        ASSERT_TRUE(game::Setup(options));
        arrivals = SceneManager::OnSceneLoaded([this](SceneInfo scene, LoadSceneMode) { scenes.push_back(scene.name); });
        ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
        bot::Bot::Attach();
        host.RunUntil([] { return game::Finished(); }, maxFrames);
    }

    // How many times `name` arrived
    int Arrivals(const std::string& name) const {
        int n = 0;
        for (const auto& s : scenes) n += s == name;
        return n;
    }

    TempStore temp;
    HeadlessHost host{1};
    LogCapture log;
    std::vector<std::string> scenes;
    Connection arrivals;
};

// Card counts by side, character and level
using Counts = std::vector<std::vector<int>>;

// What the store should hold after the bot's run: every result books one copy of each level up to
// the level reached, every pack adds its three cards, every agreed trade swaps what was on the table
void Expect(Counts& players, Counts& opponents, const bot::BotStats& stats) {
    for (const auto& stage : stats.stages)
        for (int level = 0; level <= stage.level; ++level) ++players[static_cast<size_t>(stage.character)][static_cast<size_t>(level)];
    auto add = [&](const bot::SeenCard& c, int n) {
        (c.isSpecial ? opponents : players)[static_cast<size_t>(c.id)][static_cast<size_t>(c.level)] += n;
    };
    for (const auto& c : stats.packCards) add(c, 1);
    for (const auto& c : stats.cardsReceived) add(c, 1);
    for (const auto& c : stats.cardsGiven) add(c, -1);
}

TEST_F(WholeGame, FreshInstallPlaysFiveStagesAndTheTradeThenStopsAtTheMergeRequest) {
    Play(5, 30000);
    ASSERT_TRUE(game::Finished()) << "the bot did not finish five stages";
    const bot::BotStats& stats = bot::Bot::stats();

    // Stage 0, the trade, back to the run, stages 1 to 4; the fifth result asks for the merge scene,
    // and the run stops at the end of that frame, as the merge scene arrives
    ASSERT_GE(scenes.size(), 5u);
    EXPECT_EQ(scenes[0], "BootScene");
    EXPECT_EQ(scenes[1], "IntroScene");
    EXPECT_EQ(scenes[2], "GameScene");
    EXPECT_EQ(scenes[3], "TradeScene");
    EXPECT_EQ(scenes[4], "GameScene");
    EXPECT_EQ(Arrivals("TradeScene"), 1);
    EXPECT_TRUE(log.Contains("Stage : 5"));
    EXPECT_EQ(log.Errors(), log.Count(kHeldBack));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MergeScene");
    EXPECT_EQ(game::RunProgress::stagesCompleted(), 5);

    EXPECT_EQ(SaveKeys::StageNum.Load(), 5);
    EXPECT_EQ(SaveKeys::TmpStageNum.LoadOr(0), 0);
    // Stages 0 to 4 in order, with the one replay of an earlier stage the bot makes from stage 2 on
    int next = 0, replays = 0;
    for (const auto& stage : stats.stages) {
        if (stage.stageNum == next) {
            ++next;
        } else {
            ++replays;
            EXPECT_TRUE(stage.stageNum >= 1 && stage.stageNum < next) << "replayed stage " << stage.stageNum;
        }
    }
    EXPECT_EQ(next, 5);
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(stats.tradesDone, 1);
    EXPECT_GE(stats.packsOpened, 1) << "the third result opens a pack";

    // The booked copies, the pack cards and the trade, card by card, against the store
    const auto& content = game::CardsContent();
    Counts players(content.players.size(), std::vector<int>(4, 0));
    Counts opponents(content.opponents.size(), std::vector<int>(4, 0));
    Expect(players, opponents, stats);
    Counts storedPlayers, storedOpponents;
    for (const auto& r : SaveKeys::CardDBs.Load()) storedPlayers.push_back(r.currentCardAmount);
    for (const auto& r : SaveKeys::OpponentCardDBs.Load()) storedOpponents.push_back(r.currentCardAmount);
    EXPECT_EQ(storedPlayers, players);
    EXPECT_EQ(storedOpponents, opponents);
}

TEST_F(WholeGame, MergeVisitsAtStagesFiveAndTenSpendTheGemsAndKeepTheBoardAndAffection) {
    Play(11, 100000);
    ASSERT_TRUE(game::Finished()) << "the bot did not finish eleven stages";
    EXPECT_EQ(log.Errors(), log.Count(kHeldBack));
    const bot::BotStats& stats = bot::Bot::stats();
    EXPECT_EQ(game::RunProgress::stagesCompleted(), 11);
    EXPECT_GE(Arrivals("MergeScene"), 2);

    // Two visits did something: tokens bought, merged and fed (a heads-up card pack claimed at
    // stages 5 and 10 passes through the merge scene again, with nothing left to spend)
    std::vector<bot::MergeVisit> played;
    for (const auto& v : stats.mergeVisits)
        if (v.tokensBought > 0) played.push_back(v);
    ASSERT_EQ(played.size(), 2u);
    for (const auto& v : played) {
        EXPECT_EQ(v.gemsSpent, v.tokensBought) << "a token costs one gem";
        EXPECT_GT(v.merges, 0);
        EXPECT_GT(v.feeds, 0);
        EXPECT_GT(v.affectionGained, 0.0f);
    }

    // Gems: every gem picked up on the way, less what the merge scene spent
    int taken = 0, spent = 0;
    for (const auto& s : stats.stages) taken += s.gemsTaken;
    for (const auto& v : stats.mergeVisits) spent += v.gemsSpent;
    EXPECT_EQ(SaveKeys::gems.Load(), taken - spent);

    // Affection as the bot last saw it, counted up to each character's maximum: the bot feeds one
    // character until it is complete and then moves on, so it spreads over the roster
    float gained = 0.0f;
    for (const auto& v : stats.mergeVisits) gained += v.affectionGained;
    const std::vector<float> favor = SaveKeys::favorabilityList.Load();
    EXPECT_EQ(favor, stats.mergeVisits.back().favor);
    const float maxFavor = game::MergeContentData().characters[0].maxFavor;
    float stored = 0.0f;
    int reached = 0;
    for (float f : favor) {
        stored += std::min(f, maxFavor);
        reached += f > 0;
    }
    EXPECT_FLOAT_EQ(stored, gained);
    EXPECT_GE(reached, 3);
    // Only a complete character's board may keep a token the bot had no need to feed
    const auto boards = SaveKeys::slotstates.Load();
    for (size_t c = 0; c < boards.size(); ++c)
        if (favor[c] < maxFavor) {
            for (int level : boards[c].slotStates) EXPECT_EQ(level, 0) << "character " << c;
        }
    EXPECT_EQ(SaveKeys::buyCount.Load(), 3);
}

// The start refuses card content whose opponents outnumber the pictures the art book paints for
// them (a trade would show a card without a face); the game's own content passes
TEST(StartUpContent, MoreOpponentCharactersThanPicturesStopTheStart) {
    HeadlessHost host{1};
    LogCapture log;
    ASSERT_TRUE(game::LoadCardContent());
    CardContent cards = game::CardsContent();
    EXPECT_TRUE(game::CheckTradeContent(cards));
    EXPECT_EQ(log.Errors(), log.Count(kHeldBack));
    const size_t pictures = cards.opponents.size();
    cards.opponents.push_back(cards.opponents.back());
    EXPECT_FALSE(game::CheckTradeContent(cards));
    EXPECT_TRUE(log.Contains(std::to_string(pictures + 1) + " opponent records but " + std::to_string(pictures) +
                             " opponent pictures"));
}

// `velmoro --headless --bot --fresh --seed 2 --stages 4`: the bot browses the book, and one
// stage is played again through the stage card preview; the progress is the same as without it
TEST_F(WholeGame, ReplayOfAnEarlierStageLeavesTheProgressWhereItWas) {
    Play(4, 30000, 2);
    ASSERT_TRUE(game::Finished()) << "the bot did not finish four stages";
    EXPECT_TRUE(log.Contains("bot: replaying stage"));
    EXPECT_TRUE(log.Contains("CoroutineStart21312"));

    // The stages in the order they were left: 2, then the replayed one, then on from 3
    std::vector<int> left;
    for (const auto& line : log.Lines())
        if (line.text.rfind("Stage : ", 0) == 0) left.push_back(std::stoi(line.text.substr(8)));
    ASSERT_GE(left.size(), 3u);
    EXPECT_EQ(left[0], 2);
    EXPECT_EQ(left[1], 1) << "the replay of stage 2 (character 1) ends with its own number";
    EXPECT_EQ(left[2], 3);

    EXPECT_EQ(SaveKeys::TmpStageNum.LoadOr(0), 0);
    EXPECT_EQ(SaveKeys::StageNum.Load(), 4);
    EXPECT_EQ(game::RunProgress::stagesCompleted(), 4);
}

} // namespace
} // namespace velmoro::test
