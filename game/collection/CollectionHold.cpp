/*
 * Acts only on the change between no panel up and some panel up, saving the runner's flags on the
 * way in and restoring them on the way out.
 */
#include "game/collection/CollectionHold.h"

#include <nlohmann/json.hpp>

#include "game/run/GameManager.h"

namespace velmoro {

void CollectionHold::Update() {
    bool up = false;
    for (const auto& panel : panels) up = up || (panel && panel->activeInHierarchy());
    // Without this return the second frame would save the held flags as the runner's own, and the
    // release would leave it stuck.
    if (up == holding_) return;
    holding_ = up;
    auto gm = GameManager::Instance();
    if (!gm || !gm->player) return;
    Player& runner = *gm->player;
    if (up) {
        wasStuck_ = runner.IsStuck;
        wasInputStopped_ = runner.InputStop;
        runner.IsStuck = true;
        runner.InputStop = true;
    } else {
        runner.IsStuck = wasStuck_;
        runner.InputStop = wasInputStopped_;
    }
}

void CollectionHold::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["panels"] = static_cast<int>(panels.size());
    fields["holding"] = holding_;
}

} // namespace velmoro
