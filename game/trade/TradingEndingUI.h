#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace velmoro {

// The result panel of an agreed trade: a picture of every card the player received, in the order
// the opponent threw them (no frames; the opponent's scam card is never among them), and the way
// back to the run scene with an interstitial ad.
class TradingEndingUI : public Behaviour {
public:
    Prefab RewardImg;          // one reward picture, a RawImage
    Ref<GameObject> Content;   // where the pictures go

    // Back to the run scene, then an interstitial if the ad service has one ready
    void GoRun();

    void OnEnable() override;
};

} // namespace velmoro
