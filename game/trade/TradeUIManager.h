#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

class TradeManager;
class TradingScam;

// Switches between the player's four card trays with the four tray buttons. Refused while the
// table is busy, so a tray is never switched off during a turn it started.
class TradeUIManager : public Behaviour {
public:
    Ref<GameObject> OneStarScroll;     // level 0 cards
    Ref<GameObject> TwoStarScroll;     // level 1
    Ref<GameObject> ThreeStarScroll;   // level 2
    Ref<GameObject> EpicScroll;        // level 3
    Ref<TradeManager> tradeManager;    // taken from TradeManager::Instance when the scene creates us
    Ref<TradingScam> scam;             // told which tray is shown

    void Normal();
    void Rare();
    void SuperRare();
    void Epic();

    void Awake() override;

private:
    void Show(const Ref<GameObject>& tray);
};

} // namespace velmoro
