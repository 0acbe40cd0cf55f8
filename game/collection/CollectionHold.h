#pragma once
#include <vector>

#include "engine/core/GameObject.h"

namespace velmoro {

// Holds the runner where it is while any of the collection's panels is up, and lets it go on
// when the last one is put away: the card stands still and the finger's drags on the panels do
// not steer it. The game's time keeps running (the zoom of the full-size viewers and the ad
// service's timers need it), so nothing here touches the time scale.
class CollectionHold : public Behaviour {
public:
    std::vector<Ref<GameObject>> panels;

    bool holding() const { return holding_; }

    // Every frame, so a panel opened or closed by anything (a button, a reward, a test) counts
    void Update() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    bool holding_ = false;
    // The runner's own flags, given back when the hold ends
    bool wasStuck_ = false;
    bool wasInputStopped_ = false;
};

} // namespace velmoro
