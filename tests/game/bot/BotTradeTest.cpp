#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/time/Random.h"
#include "game/bot/Bot.h"
#include "game/core/SaveKeys.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/TradeScene.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {
namespace {

// The trade table as a player reaches it after the first stage, with a few cards of two characters
// (values 1, 2 and 3) to throw, or none: then an opponent that opens high grows impatient and
// refuses. Whichever way the opponent plays, the bot must end the trade, leave by the panel shown,
// and the store must hold exactly what the table decided.
struct Table {
    int seed;
    bool withCards;
};

void PrintTo(const Table& t, std::ostream* os) { *os << "seed " << t.seed << (t.withCards ? ", cards" : ", no cards"); }

class BotTrade : public ::testing::TestWithParam<Table> {};

TEST_P(BotTrade, EndsTheTradeLeavesByItsPanelAndTheStoreHoldsTheOutcome) {
    TempStore temp;
    HeadlessHost host(static_cast<uint64_t>(GetParam().seed));
    ASSERT_TRUE(game::LoadCardContent());
    // The run scene is a stand-in: arriving there is leaving the table
    SceneManager::SetBuildOrder({{"GameScene", [] {}}, {"TradeScene", game::BuildTradeScene}});
    auto players = game::CardsContent().PlayerRecords();
    auto opponents = game::CardsContent().OpponentRecords();
    if (GetParam().withCards) {
        players[0].currentCardAmount = {2, 1, 0, 0};
        players[1].currentCardAmount = {1, 0, 1, 0};
    }
    SaveKeys::StageNum.Save(1);
    SaveKeys::CardDBs.Save(players);
    SaveKeys::OpponentCardDBs.Save(opponents);
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(1));
    bot::Bot::Attach();

    ASSERT_TRUE(host.RunUntil([] { return SceneManager::GetActiveScene().name == "GameScene"; }, 60 * 120))
        << "the bot never left the table";
    const bot::BotStats& stats = bot::Bot::stats();
    ASSERT_EQ(stats.tradesDone + stats.tradesRefused, 1);

    // An agreed trade swaps the table's cards (the opponent's scam card, seed 8, is never received);
    // a refused one changes nothing in the store
    for (const auto& c : stats.cardsGiven) {
        EXPECT_FALSE(c.isSpecial);
        --players[static_cast<size_t>(c.id)].currentCardAmount[static_cast<size_t>(c.level)];
    }
    for (const auto& c : stats.cardsReceived) {
        auto& amounts = c.isSpecial ? opponents[static_cast<size_t>(c.id)].currentCardAmount
                                    : players[static_cast<size_t>(c.id)].currentCardAmount;
        ++amounts[static_cast<size_t>(c.level)];
    }
    EXPECT_EQ(SaveKeys::CardDBs.Load(), players);
    EXPECT_EQ(SaveKeys::OpponentCardDBs.Load(), opponents);
}

std::vector<Table> Tables() {
    std::vector<Table> tables;
    for (int seed = 1; seed <= 8; ++seed)
        for (bool withCards : {true, false}) tables.push_back({seed, withCards});
    return tables;
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotTrade, ::testing::ValuesIn(Tables()));

} // namespace
} // namespace velmoro::test
