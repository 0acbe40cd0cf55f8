#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

namespace velmoro {

struct TweenRecord;

enum class LoopType {
    Restart,       // every loop plays from the start again
    Yoyo,          // forward, then backward, then forward...
    Incremental,   // every loop goes on from where the last one ended
};

enum class RotateMode {
    Fast,        // the shortest way to the end orientation (at most 180 degrees)
    Beyond360,   // turns the full angle between the start and end Euler angles, even past 360
};

// A value animated over time, updated once per frame in the frame loop's tweens step (after
// Update, before LateUpdate). Made by the static factories below and tuned with the fluent
// setters in the same expression:
//
//   Tween::LocalMoveY(t, 0.5f, 2.0f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetRelative();
//
// The returned Tween is a small handle: copy it, keep it, Kill it later. Once the tween has
// ended every call on the handle does nothing.
//
// Timing: a tween made during a frame first moves in the next frame, so it keeps time with the
// game clock (like a routine's WaitForSeconds) and a chain of tweens started from OnComplete
// callbacks adds up to exactly the sum of its durations. The start value is read when the tween
// first moves (after its delay); relative end values and speed-based durations are worked out then.
//
// Ending: when the last loop ends the value is set exactly to the end (or, for an even count of
// yoyo loops, back to the start), then OnComplete runs, then OnKill. Kill() runs only OnKill.
// A tween whose target is destroyed ends quietly, without either callback: those would touch
// the dead target. Runtime::Reset drops every tween, also without callbacks. Tweens keep
// running on inactive objects: a component that owns an idle animation kills it in OnDisable.
//
// Cost: one record per running tween, updated in creation order; no allocation per frame.
class Tween {
public:
    Tween() = default;   // an empty handle

    // [SECTION] Transform tweens. Move and Rotate end values are world values; the Local
    // variants use the transform's local values; Scale is always the local scale. A one-axis
    // move (MoveY) leaves the other two axes to whoever else moves the object.
    static Tween Move(Transform& target, glm::vec3 end, float duration);
    static Tween MoveY(Transform& target, float end, float duration);
    static Tween LocalMove(Transform& target, glm::vec3 end, float duration);
    static Tween LocalMoveX(Transform& target, float end, float duration);
    static Tween LocalMoveY(Transform& target, float end, float duration);
    // End as Euler angles in degrees. Relative rotations add to the start's Euler angles.
    static Tween Rotate(Transform& target, glm::vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& target, glm::vec3 endEuler, float duration,
                             RotateMode mode = RotateMode::Fast);
    static Tween Scale(Transform& target, glm::vec3 end, float duration);
    static Tween Scale(Transform& target, float end, float duration);
    // Shakes the local rotation about where it was and ends exactly there. strength: largest
    // swing per axis in degrees; vibrato: swings per second; randomness (0 to 180 degrees): how
    // far each swing may stray from plain back-and-forth; fadeOut: swings shrink to nothing
    // toward the end. The swings are drawn from the engine Random when the tween is made.
    // Timed linearly unless SetEase says otherwise; relative and speed-based do not apply.
    static Tween ShakeRotation(Transform& target, float duration, glm::vec3 strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);

    // [SECTION] Any value, through a getter and a setter (UI alpha, fill amounts). The tween
    // lives only as long as `owner` (the component whose value it animates) and is killed with
    // KillTarget(owner).
    static Tween To(const RoutineOwner& owner, std::function<float()> get, std::function<void(float)> set,
                    float end, float duration);
    static Tween To(const RoutineOwner& owner, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                    glm::vec3 end, float duration);

    // [SECTION] By target
    // Ends every tween on target (a Transform, or a getter tween's owner). With complete, each
    // one first jumps to its end and runs OnComplete. Returns how many were running.
    static int KillTarget(const RoutineOwner& target, bool complete = false);
    static bool IsTweening(const RoutineOwner& target);
    static int ActiveCount();
    // The frame loop's tweens step (installed as a hook on first use); benchmarks call it directly
    static void UpdateAll();

    // [SECTION] Settings, each returning the handle for chaining
    Tween& SetEase(Ease ease);
    // loops: total number of plays (a yoyo's way back counts as one); -1 plays forever
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset added to the start value
    Tween& SetRelative(bool relative = true);
    // The duration argument is a speed: units per second (degrees per second for rotations;
    // the straight-line distance for vectors, the shortest angle for Fast rotations, the size
    // of the Euler change for Beyond360 rotations)
    Tween& SetSpeedBased(bool speedBased = true);
    // Seconds to wait before the first loop (in the tween's own time, scaled or not)
    Tween& SetDelay(float seconds);
    // true: runs on unscaled time, so it keeps going at time scale 0 (menus over a frozen game)
    Tween& SetUpdate(bool unscaled);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    // Stops the tween where it is (OnKill runs); with complete it first jumps to the end and runs
    // OnComplete. A tween that loops forever completes at the end of the loop it is in.
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    Tween(uint32_t slot, uint64_t id) : slot_(slot), id_(id) {}
    TweenRecord* Find() const;
    friend class TweenSystem;

    uint32_t slot_ = 0;
    uint64_t id_ = 0;   // never reused, so a stale handle never finds a newer tween
};

} // namespace velmoro
