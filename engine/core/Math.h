#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Our axes: X right, Y up, Z forward, left-handed; Euler angles in degrees apply Z, then X, then Y
namespace velmoro {

glm::quat EulerToQuat(glm::vec3 degrees);
// Angles read back normalised to [0, 360)
glm::vec3 QuatToEuler(glm::quat q);
float NormalizeAngle(float degrees);

constexpr glm::vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

} // namespace velmoro
