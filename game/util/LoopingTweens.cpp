// The four idle tweens. Each kills every tween on its transform when disabled; each tween's kill
// callback restores what the component captured when it was enabled, so a re-enable starts from rest.
#include <nlohmann/json.hpp>

#include "engine/tween/Motion.h"
#include "engine/tween/Tween.h"
#include "game/util/FloatingAndRotationTweener.h"
#include "game/util/FloatingTweener.h"
#include "game/util/PulsingTweener.h"
#include "game/util/RotationTweener.h"

namespace velmoro {

namespace {

// One way of the bob, so a full up and down takes 4 s.
constexpr float kBobSeconds = 2.0f;
constexpr float kSpinSeconds = 4.0f;

// The endless bob shared by the two floating components; none while motion is reduced
void StartBob(Transform& t, float power) {
    // With no tween there is no kill callback either, so disabling then leaves the position alone.
    if (Motion::Reduced()) return;
    // The kill callback holds this reference and tests it, as the object may be gone by the time
    // the tween is killed.
    Ref<GameObject> go(t.gameObject());
    // Taken before the tween moves anything. It is a world position, so an object whose parent
    // moved meanwhile still returns to the old spot.
    const glm::vec3 start = t.position();
    // Relative, so power is an offset: from y 2 with power 0.5 it swings between 2 and 2.5.
    Tween::MoveY(t, power, kBobSeconds)
        .SetRelative()
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .OnKill([go, start] {
            if (go) go->transform().SetPosition(start);
        });
}

} // namespace

void FloatingTweener::OnEnable() { StartBob(transform(), floatingPower); }
// Killing the tween is what runs the restoring callback; without it the object would stay wherever
// the bob had reached.
void FloatingTweener::OnDisable() { Tween::KillTarget(transform()); }
void FloatingTweener::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["floatingPower"] = floatingPower;
}

void FloatingAndRotationTweener::OnEnable() {
    Transform& t = transform();
    Ref<GameObject> go(gameObject());
    // Read before either tween starts, so the angles restored are those at rest.
    const glm::vec3 euler = t.localEulerAngles();
    StartBob(t, floatingPower);
    // Linear easing keeps the speed even, with no slowing where one loop meets the next. Unlike
    // the bob, the spin starts without a check for reduced motion here.
    Tween::LocalRotate(t, {euler.x, 360.0f, euler.z}, kSpinSeconds, RotateMode::Beyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .OnKill([go, euler] {
            if (go) go->transform().SetLocalEulerAngles(euler);
        });
}
// Ends both the bob and the spin, and each callback restores its own part: position, then or
// before it rotation.
void FloatingAndRotationTweener::OnDisable() { Tween::KillTarget(transform()); }
void FloatingAndRotationTweener::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["floatingPower"] = floatingPower;
}

void PulsingTweener::OnEnable() {
    Transform& t = transform();
    Ref<GameObject> go(gameObject());
    const glm::vec3 scale = t.localScale();
    // Yoyo returns by the same path: a scale of 2 with power 1.5 grows to 3 in Duration seconds
    // and shrinks back in as many.
    Tween::Scale(t, scale * pulsingPower, Duration)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .OnKill([go, scale] {
            if (go) go->transform().SetLocalScale(scale);
        });
}
void PulsingTweener::OnDisable() { Tween::KillTarget(transform()); }
void PulsingTweener::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["pulsingPower"] = pulsingPower;
    fields["Duration"] = Duration;
}

void RotationTweener::OnEnable() {
    Transform& t = transform();
    Ref<GameObject> go(gameObject());
    // Read back in [0, 360) already
    originalRotation = t.eulerAngles();
    // A local copy for the callback, which then needs neither this component nor its field.
    const glm::vec3 start = originalRotation;
    // SetSpeedBased makes `speed` a rate instead of a duration: at 90, a sweep of 360 degrees
    // takes 4 s.
    Tween::Rotate(t, {0.0f, 0.0f, 360.0f}, speed, RotateMode::Beyond360)
        .SetLoops(-1, LoopType::Incremental)
        .SetEase(Ease::Linear)
        .SetSpeedBased()
        .OnKill([go, start] {
            if (go) go->transform().SetEulerAngles(start);
        });
}
void RotationTweener::OnDisable() { Tween::KillTarget(transform()); }
void RotationTweener::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["speed"] = speed;
}

} // namespace velmoro
