/*
 * Picks the next trade move from the balance alone, the opponent's offer minus the player's, plus
 * the opponent's last word and the cards at hand.
 */
#include "game/bot/TradePlanner.h"

namespace velmoro::bot {

namespace {

// True when a is the better card to throw at this balance
bool Better(const OwnedCard& a, const OwnedCard& b, int balance) {
    const bool aSettles = balance - a.value <= kEvenBalance;
    const bool bSettles = balance - b.value <= kEvenBalance;
    if (aSettles != bSettles) return aSettles;
    // At balance 12, an 8 and a 9 both settle and the 8 wins; at 30 neither does, so the 9 wins.
    if (a.value != b.value) return aSettles ? a.value < b.value : a.value > b.value;
    return a.amount > b.amount;
}

} // namespace

TradeMove ChooseTradeMove(const TradeView& view) {
    const int balance = view.enemyCost - view.playerCost;
    const OwnedCard* pick = nullptr;
    for (const OwnedCard& card : view.owned)
        if (card.amount > 0 && (!pick || Better(card, *pick, balance))) pick = &card;

    if ((view.enemyNegotiates || balance > kEvenBalance) && pick) return {TradeMoveKind::Throw, *pick};
    if (balance < 0 && view.cardsOnTable < kCrowdedTable) return {TradeMoveKind::Negotiate, {}};
    return {TradeMoveKind::Deal, {}};
}

} // namespace velmoro::bot
