#pragma once
#include "engine/physics/Collider.h"
#include "game/run/Player.h"

// What every track piece needs of whoever passes through it: only the runner's body (tag
// "Player") sets a piece off, and the runner's Player sits on the body's parent
namespace velmoro {

inline constexpr const char* kRunnerTag = "Player";

inline bool IsRunnerBody(const Collider& other) { return other.CompareTag(kRunnerTag); }

// Empty when the body has no parent or the parent no Player
Ref<Player> RunnerOf(const Collider& body);

} // namespace velmoro
