/*
 * Fills the result panel from the trade manager's opponent cards whenever the panel is enabled,
 * and handles the way out. Content's children are treated as the old list, so nothing else should
 * be parented there.
 */
#include "game/trade/TradingEndingUI.h"

#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "game/ads/ADMob.h"
#include "game/trade/TradeManager.h"

namespace velmoro {

void TradingEndingUI::OnEnable() {
    auto trade = TradeManager::Instance();
    if (!Content || !trade || !trade->cardManager) return;
    // Shown once per trade; should it be shown again, it lists the cards once more, not twice
    for (Transform* old : Content->transform().children()) {
        // Hidden before Destroy, because a destroyed object can live on until the frame ends and
        // would show beside the new pictures.
        Ref<GameObject> previous(old->gameObject());
        previous->SetActive(false);
        Destroy(previous);
    }
    const CardManager& cards = *trade->cardManager;
    for (const TradingCard& card : trade->OpponentTradingCard) {
        auto picture = Instantiate(RewardImg, &Content->transform());
        if (!picture) return;
        // The card's side picks the table, id the character and star the picture: a special card
        // with id 3 and star 2 shows specialGirlTextures[3].levelCardTexs[2].
        if (auto raw = picture->GetComponent<RawImage>())
            raw->texture = card.isSpecial ? cards.specialGirlTextures[card.id].levelCardTexs[card.star]
                                          : cards.girlTextures[card.id].levelCardTexs[card.star];
    }
}

void TradingEndingUI::GoRun() {
    if (auto trade = TradeManager::Instance())
        trade->GoRun();
    else
        Log::Error("trade: no trade table to leave");
    if (auto ads = ADMob::Instance())
        ads->ShowInterstitialAd();
    else
        Log::Error("trade: no ad service for the interstitial after the trade");
}

} // namespace velmoro
