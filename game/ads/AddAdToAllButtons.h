#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace velmoro {

inline constexpr const char* kAdButtonTag = "Adbutton";

// Placed on a UI root: on its first frame every button below it (inactive ones too), except those
// tagged "Adbutton", gets one more click action that asks the ad service for an interstitial. The
// ad service decides whether one really shows (loaded ad, interstitial timer). Buttons made later
// under the same root get nothing.
class AddAdToAllButtons : public Behaviour {
public:
    std::vector<Ref<Button>> buttons;   // every button found on the first frame

    void Start() override;
};

} // namespace velmoro
