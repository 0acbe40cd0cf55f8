/*
 * Plays the trade table one frame at a time: the game's state is copied into a plain TradeView,
 * ChooseTradeMove decides on it, and the matching scene button is tapped. Play handles a closing
 * panel first, then waits while the table is busy, and only after that lets Move act. Between
 * frames just the stuck counter is kept; the view is rebuilt and the move chosen afresh, so a
 * throw that needs another tray is spread over several calls.
 */
#include "game/bot/TradePilot.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "game/trade/TradeUIManager.h"

namespace velmoro::bot {

namespace {

// Frames of the player's turn without a move made before the bot deals instead
constexpr int kStuckFrames = 120;

// The trays by the card level they offer
Ref<GameObject> TrayFor(const TradeUIManager& trays, int level) {
    switch (level) {
    case 0: return trays.OneStarScroll;
    case 1: return trays.TwoStarScroll;
    case 2: return trays.ThreeStarScroll;
    default: return trays.EpicScroll;
    }
}

// The id indexes the texture list directly, so it must come from the matching record list, as
// AddOwned provides. A level with no picture gives null, which TrayButton turns into no button and
// Move into a failed frame.
TexturePtr PictureOf(const CardManager& cards, const OwnedCard& card) {
    const auto& sets = card.isSpecial ? cards.specialGirlTextures[static_cast<size_t>(card.id)].levelCardTexs
                                      : cards.girlTextures[static_cast<size_t>(card.id)].levelCardTexs;
    return card.level < static_cast<int>(sets.size()) ? sets[static_cast<size_t>(card.level)] : nullptr;
}

// The tray button that shows this card's picture
Ref<Button> TrayButton(GameObject& tray, const TexturePtr& picture) {
    if (!picture) return {};
    for (const auto& button : tray.GetComponentsInChildren<Button>()) {
        auto image = button->GetComponent<Image>();
        if (image && image->sprite && image->sprite->texture == picture && button->isActiveAndEnabled()) return button;
    }
    return {};
}

// A record's position becomes the card's id, which PictureOf later uses as an index, so records
// and textures must share one order. Levels stop at the shorter of the two lists, and those with
// no cards left are skipped.
template <class Record>
void AddOwned(TradeView& view, const std::vector<Record>& records, bool isSpecial) {
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        for (size_t level = 0; level < r.currentCardAmount.size() && level < r.currentCardPower.size(); ++level)
            if (r.currentCardAmount[level] > 0)
                view.owned.push_back({isSpecial, static_cast<int>(i), static_cast<int>(level),
                                      r.currentCardPower[level], r.currentCardAmount[level]});
    }
}

} // namespace

TradeView TradePilot::ViewOf(const TradeManager& trade) {
    TradeView view;
    view.playerCost = trade.PlayerCost;
    view.enemyCost = trade.EnemyCost;
    view.enemyNegotiates = trade.enemyState == TradeManager::TradeState::Negotiate;
    view.cardsOnTable = static_cast<int>(trade.PlayerTradingCard.size() + trade.OpponentTradingCard.size());
    if (trade.cardManager) {
        AddOwned(view, trade.cardManager->cardDBs, false);
        AddOwned(view, trade.cardManager->opponentCardDBs, true);
    }
    return view;
}

bool TradePilot::Play(Finger& finger, BotStats& stats) {
    auto trade = TradeManager::Instance();
    if (!trade) return false;
    finger.Release();

    // Either panel ends the trade: back to the run
    if (auto back = PanelButton("EndingUI", "GoRunButton")) {
        if (!finger.Tap(*back)) return false;
        // Counted only after the tap succeeds, so a failed tap is retried next frame without
        // recording the trade twice.
        ++stats.tradesDone;
        stats.dealBalances.push_back(trade->EnemyCost - trade->PlayerCost);
        for (const TradingCard& c : trade->PlayerTradingCard) stats.cardsGiven.push_back({c.isSpecial, c.id, c.star});
        for (const TradingCard& c : trade->OpponentTradingCard)
            stats.cardsReceived.push_back({c.isSpecial, c.id, c.star});
        Log::Info("bot: trade agreed, " + std::to_string(trade->OpponentTradingCard.size()) + " cards received for " +
                  std::to_string(trade->PlayerTradingCard.size()));
        return true;
    }
    if (auto back = PanelButton("TradeFailedUI", "GoRunButton")) {
        if (!finger.Tap(*back)) return false;
        ++stats.tradesRefused;
        Log::Info("bot: trade refused");
        return true;
    }
    // Tested after the panels, because returning here first could keep their buttons from being
    // tapped once the trade is over. Waiting clears the count, so animation frames don't add up
    // toward the forced deal.
    if (trade->isPlayingAnim || trade->isTradeOver()) {
        stuck_ = 0;
        return false;
    }
    if (Move(finger, stats, *trade)) {
        stuck_ = 0;
        return true;
    }
    // A card that cannot be reached (no tray button shows it) must not hold the table up: deal
    if (++stuck_ > kStuckFrames) {
        // First tried on the 121st failed frame; the count is cleared only by a successful tap, so
        // later stuck frames try again.
        auto deal = FindButton("Deal");
        if (deal && finger.Tap(*deal)) {
            stuck_ = 0;
            return true;
        }
    }
    return false;
}

bool TradePilot::Move(Finger& finger, BotStats& stats, TradeManager& trade) {
    const TradeMove move = ChooseTradeMove(ViewOf(trade));
    if (move.kind == TradeMoveKind::Throw) {
        auto trays = FindObjectOfType<TradeUIManager>();
        if (!trays || !trade.cardManager) return false;
        auto tray = TrayFor(*trays, move.card.level);
        if (!tray) return false;
        // The card's level is in another tray: show that one first
        if (!tray->activeInHierarchy()) {
            // Showing the tray counts as progress but not as a card thrown; a later frame finds
            // the tray active and taps the card.
            auto show = FindButton(tray->name + "Button");
            return show && finger.Tap(*show);
        }
        auto card = TrayButton(*tray, PictureOf(*trade.cardManager, move.card));
        if (!card || !finger.Tap(*card)) return false;
        ++stats.cardsThrown;
        return true;
    }
    auto button = FindButton(move.kind == TradeMoveKind::Deal ? "Deal" : "Nego");
    return button && finger.Tap(*button);
}

} // namespace velmoro::bot
