/*
 * Answers the runner's body entering the trigger with a short pulse of one animator bool. The
 * handler drops other colliders and starts a coroutine, which sets the bool on both animators,
 * waits and clears it.
 */
#include "game/run/Jump.h"

#include "engine/anim/Animator.h"
#include "game/run/GameManager.h"
#include "game/run/TrackPiece.h"

namespace velmoro {

namespace {

constexpr const char* kJump = "Jump";
constexpr float kJumpHold = 0.1f;   // real seconds the bool stays on

// A missing animator is skipped, so the other still plays.
void SetJump(const Ref<Animator>& animator, bool on) {
    if (animator) animator->SetBool(kJump, on);
}

} // namespace

void Jump::OnTriggerEnter(Collider& other) {
    if (!IsRunnerBody(other)) return;
    StartCoroutine(JumpCou(Ref<Collider>(&other)));
}

Routine Jump::JumpCou(Ref<Collider> other) {
    auto runner = RunnerOf(*other);
    Ref<Animator> runnerAnim = runner ? runner->anim : Ref<Animator>{};
    Transform* parent = transform().parent();
    Ref<Animator> padAnim = parent ? parent->gameObject().GetComponent<Animator>() : Ref<Animator>{};
    SetJump(runnerAnim, true);
    SetJump(padAnim, true);
    if (auto gm = GameManager::Instance()) gm->Haptic(0);
    // Scaled time would leave the bool on at time scale 0.
    co_await WaitForSecondsRealtime{kJumpHold};
    SetJump(runnerAnim, false);
    SetJump(padAnim, false);
}

} // namespace velmoro
