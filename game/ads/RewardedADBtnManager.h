#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

// A rewarded-ad button's index; it has no behaviour of its own
class RewardedADBtnManager : public Behaviour {
public:
    int rewardIndex = 0;
    void OnEnable() override {}
};

} // namespace velmoro
