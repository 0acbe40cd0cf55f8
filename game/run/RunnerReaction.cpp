/*
 * Plays one reaction on the runner as a coroutine: everything starts in the first step, then two
 * real-time waits space out the switching off of the animator bool and the particles.
 */
#include "game/run/RunnerReaction.h"

#include "game/core/Feel.h"

namespace velmoro {

namespace {

void SetParticlesActive(const Ref<ParticleSystem>& particles, bool active) {
    if (particles) particles->gameObject().SetActive(active);
}

} // namespace

Routine PlayRunnerReaction(Ref<Player> runner, RunnerReaction reaction) {
    if (!runner) co_return;
    if (runner->anim) runner->anim->SetBool("Evolution", true);
    if (runner->audio) {
        runner->audio->clip = reaction.sound;
        runner->audio->mute = !Feel::SoundOn();
        runner->audio->Play();
    }
    if (reaction.particles) {
        if (reaction.start == ParticleStart::PlayThenSwitchOn) reaction.particles->Play();
        SetParticlesActive(reaction.particles, true);
        if (reaction.start == ParticleStart::SwitchOnThenPlay) reaction.particles->Play();
    }
    if (reaction.lightHaptic) Feel::Haptic(HapticImpact::Light);
    co_await WaitForSecondsRealtime{0.1f};
    // The runner may have gone during the wait, so it is tested again.
    if (runner && runner->anim) runner->anim->SetBool("Evolution", false);
    co_await WaitForSecondsRealtime{0.9f};
    // Runs 0.1 + 0.9 = 1.0 s after the start, whether or not the runner is still there.
    SetParticlesActive(reaction.particles, false);
}

} // namespace velmoro
