#pragma once
#include <string>

#include "game/bot/Bot.h"

namespace velmoro::bot {

// The bot's figures of a run as JSON lines, for scripts that chart many runs. One line per stage
// played, in order:
//   {"stage":3,"track":3,"character":3,"startLevel":0,"level":2,"gems":14,
//    "meter":[[0,0,0],[20.4,0,5],...]}            (distance, card level, meter)
// one per merge visit:
//   {"merge":0,"tokensBought":116,"merges":108,"feeds":8,"gemsSpent":116,"affectionGained":505.0}
// and a last line for the whole run:
//   {"run":{"skill":"skilled","rewardGates":true,"stages":10,"packsOpened":4,"tradesAgreed":1,
//    "tradesRefused":0,"dealBalances":[3],"adsShown":12,"taps":80}}
std::string StatsLines(const BotStats& stats, const BotOptions& options, int adsShown);

} // namespace velmoro::bot
