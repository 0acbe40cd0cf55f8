/*
 * Finds the runner's Player by stepping from the touched collider to its parent.
 */
#include "game/run/TrackPiece.h"

#include "engine/core/GameObject.h"

namespace velmoro {

Ref<Player> RunnerOf(const Collider& body) {
    Transform* parent = body.transform().parent();
    return parent ? parent->gameObject().GetComponent<Player>() : Ref<Player>{};
}

} // namespace velmoro
