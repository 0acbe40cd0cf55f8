#include "game/run/Trap.h"

#include "game/run/GameManager.h"
#include "game/run/RunnerReaction.h"
#include "game/run/TrackPiece.h"

namespace velmoro {

namespace {
constexpr int kTrapCost = 10;
} // namespace

void Trap::OnTriggerEnter(Collider& other) {
    if (!IsRunnerBody(other)) return;
    if (auto gm = GameManager::Instance()) gm->gemCount -= kTrapCost;
    StartCoroutine(BadEffect(Ref<Collider>(&other)));
}

Routine Trap::BadEffect(Ref<Collider> other) {
    auto runner = other ? RunnerOf(*other) : Ref<Player>{};
    if (!runner) co_return;
    // A trap's burst restarts before it shows, and the trap plays no haptic
    co_await PlayRunnerReaction(runner, {runner->downSound, runner->badParticle, ParticleStart::PlayThenSwitchOn, false});
}

} // namespace velmoro
