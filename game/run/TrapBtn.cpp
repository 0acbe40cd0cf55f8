/*
 * Turns a trap off when the runner's body crosses its button, then the button too; a button
 * without a trap still goes.
 */
#include "game/run/TrapBtn.h"

#include <nlohmann/json.hpp>

#include "game/run/TrackPiece.h"

namespace velmoro {

void TrapBtn::OnTriggerEnter(Collider& other) {
    if (!IsRunnerBody(other)) return;
    if (Trap) Trap->SetActive(false);
    gameObject().SetActive(false);
}

void TrapBtn::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["Trap"] = Trap ? nlohmann::json(Trap->name) : nlohmann::json();
}

} // namespace velmoro
