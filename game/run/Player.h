#pragma once
#include "engine/anim/Animator.h"
#include "engine/anim/AudioSource.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/path/SplineFollower.h"

namespace velmoro {

// The runner: the player's card moving along the track. Its object carries this component, the
// animator and the audio source. Child layout the stage relies on: child 1 is the body (tag
// "Player", the trigger collider the track pieces meet; they find Player on the body's parent);
// the body's child 4 is the card face, whose child 0 is the picture and child 1 the frame (both
// raw images). The stage camera sits below the runner until the finish line takes it over.
//
// The stage controller and the track pieces play their reactions through these fields.
class Player : public Behaviour {
public:
    Ref<GameObject> mainCamera;
    // Bools "Evolution" (level change, gates, gems, traps), "Jump", "Final"
    Ref<Animator> anim;
    Ref<AudioSource> audio;
    AudioClipPtr moneySound;   // gem or good gate
    AudioClipPtr upSound;      // level up
    AudioClipPtr downSound;    // level down, bad gate or trap
    AudioClipPtr ClapSound;    // finish line
    Ref<ParticleSystem> evoParticle;    // level up
    Ref<ParticleSystem> badParticle;    // level down, bad gate or trap
    Ref<ParticleSystem> goodParticle;   // gem or good gate
    Ref<SplineFollower> follower;

    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
