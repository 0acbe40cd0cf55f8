/*
 * Maps progress, clamped to 0..1, to an eased value through one formula per curve, without keeping
 * state. The Back curves leave the 0..1 range on the way.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace velmoro {
namespace {
// The usual overshoot of the Back curves (about 10 %)
constexpr float kBack = 1.70158f;
// The in-out curve squeezes each half into half the range, so it needs a larger constant for a
// similar overshoot.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kHalfPi = glm::half_pi<float>();
constexpr float kPi = glm::pi<float>();
} // namespace

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends are exact for every curve, so a finished tween lands on its end value
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // Both halves give 0.5 at t = 0.5, so the curve has no jump.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        // Here u runs from -1 to 0: t = 0.75 gives u = -0.5 and a result of 0.9375.
        float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u + 1.0f;
    }
    // Negative early on: t = 0.5 gives about -0.088, and OutBack mirrors it with about 1.088.
    case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
        float u = t - 1.0f;
        return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
    }
    case Ease::InOutBack: {
        float u = t * 2.0f;
        if (u < 1.0f) return 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
        u -= 2.0f;
        return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
    }
    }
    // An ease value without a case acts as Linear.
    return t;
}

} // namespace velmoro
