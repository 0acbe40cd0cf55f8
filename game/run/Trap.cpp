/*
 * Lowers the meter the moment the runner's body enters a trap, then shows the hit in a coroutine
 * that the trap itself owns.
 */
#include "game/run/Trap.h"

#include "game/art/ArtNames.h"
#include "game/run/GameManager.h"
#include "game/run/RunFeedback.h"
#include "game/run/RunnerReaction.h"
#include "game/run/TrackPiece.h"

namespace velmoro {

namespace {
// Feeds both the meter and the flying text, so the "-10" on show matches what was taken.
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
    // Spawned under the runner, 8 units up, so the number travels along with it.
    FlyingValue::Spawn(runner->transform(), {0.0f, 8.0f, 0.0f}, "-" + std::to_string(kTrapCost), FlyingValue::kBad);
    if (runner->mainCamera)
        if (auto shake = runner->mainCamera->GetComponent<CameraShake>()) shake->Shake();
    // A trap's burst restarts before it shows, and the trap plays no haptic
    co_await PlayRunnerReaction(runner, {Assets::GetClip(art::kSoundTrap), runner->badParticle, ParticleStart::PlayThenSwitchOn, false});
}

} // namespace velmoro
