#pragma once
#include <vector>

// The bot's move at the trade table, worked out from the two offers and the opponent's last word
namespace velmoro::bot {

// One kind of card the player could throw: a character at a level, with its value and how many
// are owned
struct OwnedCard {
    bool isSpecial = false;   // an opponent character's card
    int id = 0;
    int level = 0;
    int value = 0;
    int amount = 0;
};

enum class TradeMoveKind {
    Throw,       // the card in TradeMove::card
    Negotiate,   // ask the opponent to add more
    Deal,
};

struct TradeMove {
    TradeMoveKind kind = TradeMoveKind::Deal;
    OwnedCard card;   // for Throw
};

// The table as the bot sees it when it is the player's turn
struct TradeView {
    int playerCost = 0;
    int enemyCost = 0;
    bool enemyNegotiates = false;   // the opponent's last word was Negotiate
    int cardsOnTable = 0;
    std::vector<OwnedCard> owned;   // cards left to throw
};

// The opponent settles for a balance (its offer minus ours) of 0 to 4 and grows impatient from 5.
// So: a negotiation is answered with a card; while the balance is 5 or more, a card goes on; at
// 0 to 4 the bot deals. Below 0 the bot gives more than it gets and asks for more while the table
// has room (the opponent refuses a crowded table), then deals. With no card left it deals anyway
// and lets the opponent decide.
//
// The card thrown is the cheapest that brings the balance to 4 or below, else the dearest there
// is (the balance then still needs more); ties go to the card owned most often.
TradeMove ChooseTradeMove(const TradeView& view);

// Highest balance the opponent deals at without growing impatient
inline constexpr int kEvenBalance = 4;
// The bot stops asking for more once the table holds this many cards (the opponent refuses 15)
inline constexpr int kCrowdedTable = 10;

} // namespace velmoro::bot
