/*
 * Converts points between world, viewport and screen pixels, and keeps the list of enabled
 * cameras. OnEnable and OnDisable maintain that list, and main picks from the sorted copy that
 * allCameras makes. The point conversions work from position, rotation and field of view directly
 * rather than from the two matrices, and they share the one global viewport size.
 */
#include "engine/anim/Camera.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace velmoro {
namespace {
glm::ivec2 gViewport{1080, 1920};
// Enabled cameras; dead refs (objects torn down by a reset) are skipped and pruned
std::vector<Ref<Camera>> gCameras;

void Prune() {
    gCameras.erase(std::remove_if(gCameras.begin(), gCameras.end(), [](const Ref<Camera>& c) { return !c; }),
                   gCameras.end());
}

// Keeps w away from 0 so points on the camera's plane do not divide by zero
float SafeDepth(float z) {
    constexpr float kMin = 1e-6f;
    if (std::fabs(z) < kMin) return z < 0 ? -kMin : kMin;
    return z;
}
} // namespace

// At least 1 each way, since aspect and the screen conversions divide by these.
void Camera::SetViewport(int width, int height) { gViewport = {std::max(1, width), std::max(1, height)}; }
glm::ivec2 Camera::viewport() { return gViewport; }
float Camera::aspect() const { return static_cast<float>(gViewport.x) / static_cast<float>(gViewport.y); }

std::vector<Ref<Camera>> Camera::allCameras() {
    // Dead refs must go first: the sort dereferences its elements.
    Prune();
    std::vector<Ref<Camera>> out = gCameras;
    std::sort(out.begin(), out.end(),
              [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->creationOrder() < b->creationOrder(); });
    return out;
}

Ref<Camera> Camera::main() {
    Ref<Camera> first;
    for (auto& c : allCameras()) {
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::OnEnable() {
    Prune();
    gCameras.emplace_back(this);
}

void Camera::OnDisable() {
    gCameras.erase(std::remove_if(gCameras.begin(), gCameras.end(),
                                  [this](const Ref<Camera>& c) { return !c || c.get() == this; }),
                   gCameras.end());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    glm::mat4 inverseRotation = glm::mat4_cast(glm::inverse(transform().rotation()));
    glm::mat4 translation(1.0f);
    // glm stores columns, so index 3 is the translation column. The product moves the camera to
    // the origin first, then undoes its rotation.
    translation[3] = glm::vec4(-transform().position(), 1.0f);
    return inverseRotation * translation;
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

// Divides by depth and by half the view's extent at depth 1 to get -1..1, then maps that to 0..1.
// With a 90 degree field of view tanHalf is 1, so view y 5 at depth 10 gives 0.5 and then 0.75.
glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    glm::vec3 v = glm::inverse(transform().rotation()) * (world - transform().position());
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    float w = SafeDepth(v.z);
    float ndcX = v.x / (w * tanHalf * aspect());
    float ndcY = v.y / (w * tanHalf);
    // Returns v.z, not w, so the caller gets the true depth even where the divisor was adjusted.
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    glm::vec3 p = WorldToViewportPoint(world);
    return {p.x * static_cast<float>(gViewport.x), p.y * static_cast<float>(gViewport.y), p.z};
}

// Inverse of the mapping in WorldToViewportPoint. z stays 1 instead of the vector being
// normalized, so multiplying by a depth lands at exactly that depth, off centre too.
glm::vec3 Camera::ViewDirection(glm::vec2 viewportPoint) const {
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    glm::vec2 ndc = viewportPoint * 2.0f - 1.0f;
    return {ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1.0f};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    glm::vec2 vp{screen.x / static_cast<float>(gViewport.x), screen.y / static_cast<float>(gViewport.y)};
    glm::vec3 view = ViewDirection(vp) * screen.z;
    return transform().position() + transform().rotation() * view;
}

Ray Camera::ScreenPointToRay(glm::vec3 screen) const {
    glm::vec2 vp{screen.x / static_cast<float>(gViewport.x), screen.y / static_cast<float>(gViewport.y)};
    glm::vec3 view = ViewDirection(vp);
    glm::quat rotation = transform().rotation();
    // view has z 1, so times nearClipPlane it ends on the near plane; only the direction is
    // normalized.
    return {transform().position() + rotation * (view * nearClipPlane), glm::normalize(rotation * view)};
}

void Camera::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["fieldOfView"] = fieldOfView;
    fields["nearClipPlane"] = nearClipPlane;
    fields["farClipPlane"] = farClipPlane;
}

} // namespace velmoro
