#pragma once

namespace velmoro {
struct CardContent;
}

namespace velmoro::game {

// "TradeScene" (build index 3): the trade table against the computer opponent. World: the table
// the thrown cards land on, both sides' throw and ground points, the two arms and the opponent's
// three buttons; HUD: the balance slider, the player's three action buttons, the four card trays
// with their switcher, the scam button, the emoji frames, the result panel and the trade-failed
// panel. Both panels lead back to the run scene through TradingEndingUI::GoRun, so leaving after a
// refusal asks for an interstitial just as leaving after a deal does.
void BuildTradeScene();
// What the trade needs of the card content (see velmoro::CheckTradeContent); false after error lines
bool CheckTradeContent(const CardContent& cards);

} // namespace velmoro::game
