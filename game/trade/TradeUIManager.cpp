/*
 * Shows one of four card trays at a time, each button method passing its own tray to Show.
 */
#include "game/trade/TradeUIManager.h"

#include "game/trade/TradeManager.h"
#include "game/trade/TradingScam.h"

namespace velmoro {

void TradeUIManager::Awake() { tradeManager = TradeManager::Instance(); }

void TradeUIManager::Normal() { Show(OneStarScroll); }
void TradeUIManager::Rare() { Show(TwoStarScroll); }
void TradeUIManager::SuperRare() { Show(ThreeStarScroll); }
void TradeUIManager::Epic() { Show(EpicScroll); }

void TradeUIManager::Show(const Ref<GameObject>& tray) {
    if (!tradeManager || tradeManager->isPlayingAnim) return;
    if (scam) scam->SetScroll(tray);
    // Switching on a hidden tray runs its OnEnable, which rebuilds the buttons; a tray already
    // showing keeps the ones it has.
    if (tray) tray->SetActive(true);
    for (const auto* other : {&OneStarScroll, &TwoStarScroll, &ThreeStarScroll, &EpicScroll})
        if (*other && !(*other == tray)) (*other)->SetActive(false);
}

} // namespace velmoro
