#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

// Holds a panel's decline button back: each time the panel is shown the button stays hidden for
// 2 s of real time (so the offer is read first), also while the stage stands still. The reward
// panel of the card packs carries one.
class Nothanks : public Behaviour {
public:
    Ref<GameObject> NothanksBtn;

    void OnEnable() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    Routine ShowLater();
};

} // namespace velmoro
