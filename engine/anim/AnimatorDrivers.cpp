/*
 * Turns one animator bool into a motion of the driver's own transform. Each Update finds the
 * animator if none is set, handles a pending Rebind, then passes the bool and the time step to the
 * subclass's Evaluate and hands the resulting offset to Apply. Subclasses keep only their own
 * progress; Apply alone writes the transform and remembers what it wrote, so that the next change
 * can undo it.
 */
#include "engine/anim/AnimatorDrivers.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace velmoro {
namespace {
constexpr float kPi = 3.14159265358979f;

float MoveToward(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

// Eases a 0..1 blend at both ends
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
} // namespace

// [SECTION] AnimatorDriver

void AnimatorDriver::Update() {
    if (!animator) {
        animator = gameObject().GetComponentInParent<Animator>();
        if (!animator) {
            if (!warnedMissing_)
                Log::Error("animator driver on \"" + name() + "\" (" + TypeName() +
                           "): no animator on the object or its parents; set its animator");
            warnedMissing_ = true;
            return;
        }
    }
    if (!animator->isActiveAndEnabled()) return;

    // The rest pose goes on before Evaluate, so the motion starts again from zero in this same
    // frame.
    if (animator->rebindCount() != seenRebinds_) {
        seenRebinds_ = animator->rebindCount();
        ResetMotion();
        Apply(DriverOffset{});
    }
    bool on = false;
    if (animator->HasParameter(parameter)) {
        on = animator->GetBool(parameter);
    } else if (!warnedMissing_) {
        Log::Error("animator driver on \"" + name() + "\" (" + TypeName() + "): the animator has no parameter \"" +
                   parameter + "\"");
        warnedMissing_ = true;
    }
    Apply(Evaluate(on, animator->deltaTime()));
}

void AnimatorDriver::OnDisable() {
    ResetMotion();
    Apply(DriverOffset{});
}

// Position, rotation and scale are handled separately, and one whose offset is unchanged is not
// written. With base y 2 and applied 1 the driver wrote 3; for a next offset of 1.5 it reads 3,
// recovers 2 and writes 3.5. Had other code set 10, the base would be 10 and the result 11.5.
void AnimatorDriver::Apply(const DriverOffset& next) {
    if (next == applied_) return;
    Transform& t = transform();
    if (next.position != applied_.position) {
        glm::vec3 p = t.localPosition();
        glm::vec3 base = p == writtenPosition_ ? p - applied_.position : p;
        t.SetLocalPosition(base + next.position);
        // Read back from the transform because the next comparison is exact.
        writtenPosition_ = t.localPosition();
    }
    if (next.rotation != applied_.rotation) {
        glm::quat r = t.localRotation();
        // The offset was multiplied on the right, so its inverse must be too.
        glm::quat base = r == writtenRotation_ ? r * glm::inverse(applied_.rotation) : r;
        t.SetLocalRotation(base * next.rotation);
        writtenRotation_ = t.localRotation();
    }
    if (next.scale != applied_.scale) {
        glm::vec3 s = t.localScale();
        glm::vec3 base = s == writtenScale_ && applied_.scale != 0.0f ? s / applied_.scale : s;
        t.SetLocalScale(base * next.scale);
        writtenScale_ = t.localScale();
    }
    applied_ = next;
}

void AnimatorDriver::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["parameter"] = parameter;
    fields["amplitude"] = amplitude;
    fields["speed"] = speed;
}

// [SECTION] The drivers

DriverOffset PulseDriver::Evaluate(bool on, float dt) {
    if (on && !pulsing_) {
        pulsing_ = true;
        phase_ = 0;
    }
    if (pulsing_) {
        phase_ += dt * speed;
        if (phase_ >= 1.0f) {
            if (on) {
                // Keeps the excess, so 1.2 goes on at 0.2 and long frames do not slow the pulses.
                phase_ = std::fmod(phase_, 1.0f);
            } else {
                phase_ = 0;
                pulsing_ = false;
            }
        }
    }
    // Half a sine wave: scale 1 at phase 0, 1 + amplitude at 0.5, and back to 1 at the end.
    return {.scale = 1.0f + amplitude * std::sin(kPi * phase_)};
}

void PulseDriver::ResetMotion() {
    phase_ = 0;
    pulsing_ = false;
}

DriverOffset HopDriver::Evaluate(bool on, float dt) {
    if (on && !wasOn_ && !hopping_) {
        hopping_ = true;
        progress_ = 0;
    }
    // Updated during a hop too, so a rise in mid-air is used up and starts no hop after landing.
    wasOn_ = on;
    if (hopping_) {
        progress_ += dt * speed;
        if (progress_ >= 1.0f) ResetMotion();
    }
    float height = hopping_ ? amplitude * 4.0f * progress_ * (1.0f - progress_) : 0.0f;
    return {.position = {0.0f, height, 0.0f}};
}

// Leaves wasOn_ alone: Evaluate calls this on landing, and clearing it would make a bool that is
// still true hop again.
void HopDriver::ResetMotion() {
    progress_ = 0;
    hopping_ = false;
}

DriverOffset PoseDriver::Evaluate(bool on, float dt) {
    weight_ = MoveToward(weight_, on ? 1.0f : 0.0f, dt * speed);
    // weight_ moves linearly and only w is eased: weight 0.25 gives about 0.156 at amplitude 1.
    float w = Smooth(weight_) * amplitude;
    return {.position = position * w, .rotation = EulerToQuat(eulerAngles * w), .scale = 1.0f + (scale - 1.0f) * w};
}

void PoseDriver::ResetMotion() { weight_ = 0; }

DriverOffset PressDriver::Evaluate(bool on, float dt) {
    depth_ = MoveToward(depth_, on ? 1.0f : 0.0f, dt * speed);
    return {.position = direction * (amplitude * depth_)};
}

void PressDriver::ResetMotion() { depth_ = 0; }

} // namespace velmoro
