/*
 * Puts a rewarded ad between the button press and the scam card. The press only registers a
 * handler and asks for the ad; the reward later runs the handler, which passes this object to the
 * tray.
 */
#include "game/trade/TradingScam.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/ads/ADMob.h"
#include "game/trade/TradeManager.h"
#include "game/trade/TradePlayerScroll.h"

namespace velmoro {

void TradingScam::CallGenerateScam() {
    auto trade = TradeManager::Instance();
    // A press during a trade animation is dropped, not queued.
    if (!trade || trade->isPlayingAnim) return;
    // Registered before the ad is requested, so the handler is in place however soon the reward
    // comes.
    ADMob::AddMethodOnRewardAdComplete(ADMob::Bind(Ref<TradingScam>(this), &TradingScam::RewardedAdComplete));
    if (auto ads = ADMob::Instance())
        ads->ShowRewardedAd();
    else
        Log::Error("trade: no ad service for the scam card's rewarded ad");
}

// The tray is read when the reward arrives: the one shown then throws the card
void TradingScam::RewardedAdComplete() {
    auto tray = scroll ? scroll->GetComponent<TradePlayerScroll>() : Ref<TradePlayerScroll>();
    if (!tray) {
        Log::Error("trade: the scam card has no tray to be thrown from");
        return;
    }
    tray->SpawnScamCard(Ref<GameObject>(gameObject()));
}

void TradingScam::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["scroll"] = scroll ? scroll->name : "";
}

} // namespace velmoro
