#pragma once
#include <utility>

#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Assets.h"
#include "engine/routine/Routine.h"
#include "game/run/Player.h"

namespace velmoro {

// How a reaction starts its particle system
enum class ParticleStart {
    SwitchOn,           // switching its object on is enough (the system plays on awake)
    SwitchOnThenPlay,   // switched on, then told to play (a burst that must restart every time)
    PlayThenSwitchOn,   // told to play first, then switched on
};

// Built with a constructor on purpose: reactions are written in place, as in
// `co_await PlayRunnerReaction(runner, {clip, particles, ...})`, and g++ 12 destroys an aggregate
// temporary inside a co_await expression twice (a double free of the clip it holds)
struct RunnerReaction {
    RunnerReaction(AudioClipPtr sound, Ref<ParticleSystem> particles, ParticleStart start = ParticleStart::SwitchOn,
                   bool lightHaptic = true)
        : sound(std::move(sound)), particles(std::move(particles)), start(start), lightHaptic(lightHaptic) {}

    AudioClipPtr sound;
    Ref<ParticleSystem> particles;
    ParticleStart start;
    bool lightHaptic;
};

// What the runner shows when its level changes or it meets a gate, a gem or a trap: the animator's
// "Evolution" on, the sound on the runner's audio source, the particles' object on, a light
// haptic if asked; 0.1 s later "Evolution" off, 0.9 s after that the particles' object off. The
// waits are real time, so the reaction plays out while the stage stands still at time scale 0.
// Reactions may overlap on one runner: the later one takes over the bool and the sound.
// Started by the owner of the reaction (StartCoroutine), it ends with that owner.
Routine PlayRunnerReaction(Ref<Player> runner, RunnerReaction reaction);

} // namespace velmoro
