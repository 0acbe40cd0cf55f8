#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"

namespace velmoro {

// An offset a driver lays over its transform's local pose
struct DriverOffset {
    glm::vec3 position{0.0f};          // added to the local position (parent space)
    glm::quat rotation{1, 0, 0, 0};    // applied after the local rotation
    float scale = 1.0f;                // multiplies the local scale
    bool operator==(const DriverOffset&) const = default;
};

// The small motions the scene data attaches to animated objects. Each driver watches one bool
// parameter of an animator and moves its own transform in Update, by the animator's deltaTime.
//
// Drivers lay an offset over whatever else moves the object: each frame they take back the offset
// they added last frame and add the new one. When other code has written the transform since (set
// it outright), the driver takes the new value as the base instead of subtracting, so a driver never
// drags an object away from where the game put it. Several drivers on one transform add up.
//
// While the animator is missing, disabled or inactive the driver holds still; a Rebind of the
// animator removes the offset at once; disabling the driver removes it too.
class AnimatorDriver : public Behaviour {
public:
    Ref<Animator> animator;   // empty: the nearest animator on this object or its parents
    std::string parameter;
    float amplitude = 1.0f;
    float speed = 1.0f;

    const DriverOffset& offset() const { return applied_; }

    void Update() override;
    void OnDisable() override;
    void Inspect(nlohmann::json& fields) const override;

protected:
    // Advances the motion by dt seconds with the parameter's current value; returns the offset to show
    virtual DriverOffset Evaluate(bool on, float dt) = 0;
    // Back to rest (Rebind, disable)
    virtual void ResetMotion() = 0;

private:
    void Apply(const DriverOffset& next);

    DriverOffset applied_;
    // What this driver last wrote, to tell whether someone else has written since
    glm::vec3 writtenPosition_{0.0f};
    glm::quat writtenRotation_{1, 0, 0, 0};
    glm::vec3 writtenScale_{1.0f};
    int seenRebinds_ = 0;
    bool warnedMissing_ = false;
};

// Scale pulse: while the bool is true the object swells by `amplitude` (0.15 = 15 %) and back,
// `speed` pulses per second; a pulse that has begun finishes after the bool turns false, so a bool
// that is true for only a moment still shows one whole pulse.
class PulseDriver : public AnimatorDriver {
public:
    PulseDriver() {
        amplitude = 0.15f;
        speed = 4.0f;
    }

protected:
    DriverOffset Evaluate(bool on, float dt) override;
    void ResetMotion() override;

private:
    float phase_ = 0;   // within the current pulse, 0..1
    bool pulsing_ = false;
};

// A vertical hop when the bool turns true: up by `amplitude` units and back down in 1/`speed`
// seconds (a parabola). The hop always lands; a rise of the bool during a hop starts nothing.
class HopDriver : public AnimatorDriver {
public:
    HopDriver() {
        amplitude = 1.0f;
        speed = 2.0f;
    }
    bool hopping() const { return hopping_; }

protected:
    DriverOffset Evaluate(bool on, float dt) override;
    void ResetMotion() override;

private:
    float progress_ = 0;   // 0..1 through the hop
    bool hopping_ = false;
    bool wasOn_ = false;
};

// Blends toward a pose (offsets from the rest pose) while the bool is true and back when it turns
// false: a victory pose, an arm reaching for a button. `speed` is blends per second (4 = a quarter
// second), eased at both ends; `amplitude` scales the pose.
class PoseDriver : public AnimatorDriver {
public:
    glm::vec3 position{0.0f};      // local position offset at full pose
    glm::vec3 eulerAngles{0.0f};   // local rotation at full pose, degrees (Z, then X, then Y)
    float scale = 1.0f;            // local scale factor at full pose

    PoseDriver() { speed = 4.0f; }
    float weight() const { return weight_; }

protected:
    DriverOffset Evaluate(bool on, float dt) override;
    void ResetMotion() override;

private:
    float weight_ = 0;
};

// A button pressed in: dips by `amplitude` units along `direction` (parent space, default down)
// while the bool is true, at `speed` dips per second, and comes back up when it turns false
class PressDriver : public AnimatorDriver {
public:
    glm::vec3 direction{0.0f, -1.0f, 0.0f};

    PressDriver() {
        amplitude = 0.1f;
        speed = 10.0f;
    }

protected:
    DriverOffset Evaluate(bool on, float dt) override;
    void ResetMotion() override;

private:
    float depth_ = 0;   // 0..1
};

} // namespace velmoro
