#pragma once
#include "game/bot/Bot.h"
#include "game/bot/Finger.h"
#include "game/bot/TradePlanner.h"
#include "game/trade/TradeManager.h"

namespace velmoro::bot {

// The trade scene: on the player's turn (the table not busy) it reads both offers and the
// opponent's last word, picks a move with ChooseTradeMove and makes it with the scene's buttons:
// a card from its tray (switching trays first when the card's level is in another), Negotiate or
// Deal. A result or trade-failed panel is left with its button back to the run.
class TradePilot {
public:
    // One frame; false when it had nothing to do
    bool Play(Finger& finger, BotStats& stats);

    // What the bot sees of the table (the trade scene's cards in memory, not the store)
    static TradeView ViewOf(const TradeManager& trade);

private:
    bool Move(Finger& finger, BotStats& stats, TradeManager& trade);

    int stuck_ = 0;   // frames of the player's turn in which the chosen move could not be made
};

} // namespace velmoro::bot
