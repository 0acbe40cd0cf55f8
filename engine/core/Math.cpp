#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace velmoro {

float NormalizeAngle(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Snap values a hair below a whole degree that come from float noise
    if (360.0f - r < 1e-4f || r == 0.0f) r = 0.0f;   // also folds -0 into 0
    return r;
}

glm::quat EulerToQuat(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    return glm::normalize(glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward));
}

glm::vec3 QuatToEuler(glm::quat q) {
    // R = Ry * Rx * Rz; glm matrices are column-major: m[col][row]
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold the roll into the yaw
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {NormalizeAngle(deg.x), NormalizeAngle(deg.y), NormalizeAngle(deg.z)};
}

} // namespace velmoro
