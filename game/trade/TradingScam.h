#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

// The scam button: after a rewarded ad the player throws a scam card through the tray shown now,
// a high-value card that raises the player's offer without costing an owned card. Once per trade.
class TradingScam : public Behaviour {
public:
    Ref<GameObject> scroll;   // the tray shown now (a TradePlayerScroll)

    void SetScroll(Ref<GameObject> selectedScroll) { scroll = selectedScroll; }
    // The button's action: registers the scam throw as the rewarded ad's completion and shows the ad
    void CallGenerateScam();

    void Inspect(nlohmann::json& fields) const override;

private:
    void RewardedAdComplete();
};

} // namespace velmoro
