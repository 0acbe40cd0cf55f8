#pragma once
#include "engine/core/GameObject.h"
#include "game/run/Player.h"

namespace velmoro::game {

struct Runner {
    Ref<Player> player;
    Ref<GameObject> camera;
};

// The runner in the tree game/run/RunnerLayout.h names, with every field of its Player set but
// the stage's path; its card face stays blank until the stage shows its card
Runner BuildRunner();

} // namespace velmoro::game
