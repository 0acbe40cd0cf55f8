#pragma once
#include "engine/anim/Animator.h"
#include "engine/anim/AudioSource.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/path/SplineFollower.h"
#include "game/content/TrackContent.h"

namespace velmoro {

// The runner: the player's card moving along the track. Its object carries this component, the
// animator and the audio source. Child layout the stage relies on: child 1 is the body (tag
// "Player", the trigger collider the track pieces meet; they find Player on the body's parent);
// the body's child 4 is the card face, whose child 0 is the picture and child 1 the frame (both
// raw images). The stage camera sits below the runner until the finish line takes it over.
//
// The stage controller and the track pieces play their reactions through these fields.
//
// Movement: the follower carries the runner along the stage's path at a fixed speed; a horizontal
// drag of the first finger shifts it sideways within the bounds, tilts the card, and leans and
// rolls the camera with it. All in physics steps, so the runner stands still at time scale 0.
class Player : public Behaviour {
public:
    // [SECTION] Movement
    static inline float leftBound = kTrackLeftBound;     // -17.5
    static inline float rightBound = kTrackRightBound;   // 18.0: the bounds are not symmetric
    float left = 0, right = 0;   // the bounds in use, from the first frame on
    float touchSpeed = 3;        // drag gain
    glm::vec3 movePos{0.0f};     // the last sideways step worked out from the drag
    bool IsStart = true;         // running
    bool IsStuck = false;        // held in place (scene data, animation events); steering still works
    bool InputStop = false;      // drags are ignored

    // For buttons, animation events and path triggers
    void Move_Start();
    void Move_End();
    void StartTouch();
    void StopInput();

    // [SECTION] Presentation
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

    void Start() override;
    void FixedUpdate() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
