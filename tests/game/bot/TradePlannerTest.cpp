/*
 * Checks the move ChooseTradeMove picks for the player's side of a trade: throw a card, ask for
 * more, or deal. A row gives both costs, whether the opponent is negotiating, the number of cards
 * on the table and the cards owned; the test compares the kind of move and, for a throw, the card.
 * The balance named in the rows is enemyCost less playerCost.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game/bot/TradePlanner.h"

namespace velmoro::bot {
namespace {

// Player character cards by value (level 0 = 1, 1 = 2, 2 = 3, 3 = 6); id tells them apart
OwnedCard Card(int id, int value, int amount = 1) { return {false, id, value == 6 ? 3 : value - 1, value, amount}; }

struct Case {
    const char* what;
    int playerCost, enemyCost;
    bool enemyNegotiates;
    int cardsOnTable;
    std::vector<OwnedCard> owned;
    TradeMoveKind kind;
    int thrownId;   // for Throw
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ChooseTradeMoveTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseTradeMoveTest, AnswersTheTable) {
    const Case& c = GetParam();
    const TradeMove move = ChooseTradeMove({c.playerCost, c.enemyCost, c.enemyNegotiates, c.cardsOnTable, c.owned});
    // Stops at a wrong kind, so the card is not looked at in a move that throws none.
    ASSERT_EQ(move.kind, c.kind) << c.what;
    if (c.kind == TradeMoveKind::Throw) {
        EXPECT_EQ(move.card.id, c.thrownId) << c.what;
    }
}

// From a balance of 5 a card of 1, 2 or 3 would leave 4, 3 or 2, which all count as even, so the 1
// goes. From 8 just the 6 gets there, leaving 2; from 12 a 3 still leaves 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseTradeMoveTest,
    ::testing::Values(
        Case{"balance 5: the cheapest card that evens it", 0, 5, false, 1, {Card(0, 3), Card(1, 1), Card(2, 2)},
             TradeMoveKind::Throw, 1},
        Case{"balance 8: only the dear card evens it", 0, 8, false, 1, {Card(0, 1), Card(1, 6), Card(2, 2)},
             TradeMoveKind::Throw, 1},
        Case{"balance 12: nothing evens it, the dearest goes first", 0, 12, false, 1, {Card(0, 1), Card(1, 3), Card(2, 2)},
             TradeMoveKind::Throw, 1},
        Case{"equal cards: the one owned most", 0, 6, false, 1, {Card(0, 2, 1), Card(1, 2, 3)}, TradeMoveKind::Throw, 1},
        Case{"a negotiation is answered with a card even when even", 2, 4, true, 2, {Card(0, 2), Card(1, 1)},
             TradeMoveKind::Throw, 1},
        Case{"balance 4 is even: deal", 1, 5, false, 2, {Card(0, 1)}, TradeMoveKind::Deal, 0},
        Case{"balance 0 is even: deal", 3, 3, false, 2, {Card(0, 1)}, TradeMoveKind::Deal, 0},
        Case{"giving more than getting: ask for more", 6, 3, false, 4, {Card(0, 1)}, TradeMoveKind::Negotiate, 0},
        Case{"giving more on a crowded table: deal", 6, 3, false, kCrowdedTable, {Card(0, 1)}, TradeMoveKind::Deal, 0},
        Case{"nothing left to throw: deal and let the opponent decide", 0, 9, true, 1, {Card(0, 1, 0)},
             TradeMoveKind::Deal, 0}));

} // namespace
} // namespace velmoro::bot
