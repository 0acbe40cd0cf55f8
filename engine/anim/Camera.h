#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"

namespace velmoro {

// A half-line in world space; direction has unit length
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// A perspective camera looking along its transform's forward (+Z), Y up, X right (left-handed,
// like the world). Its scale is ignored.
//
// Screen points are in pixels of the viewport with the origin at the bottom-left corner and y up;
// their z is the depth along the camera's forward axis in world units. The viewport is one setting
// for every camera: whoever owns the screen (the window host, engine Screen) calls SetViewport when
// the size is known or changes; it defaults to the headless screen, 1080x1920, and survives
// Runtime::Reset (it is a property of the device, not of a run).
class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;   // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    int depth = 0;   // cameras draw in increasing depth

    // The enabled camera (active in the hierarchy) tagged "MainCamera", else the first enabled
    // camera, in creation order; empty when there is none. O(number of enabled cameras).
    static Ref<Camera> main();
    // Enabled cameras in creation order
    static std::vector<Ref<Camera>> allCameras();

    static void SetViewport(int width, int height);
    static glm::ivec2 viewport();
    float aspect() const;

    // View space: x right, y up, z forward from the camera's position
    glm::mat4 worldToCameraMatrix() const;
    // Left-handed perspective, depth mapped to [-1, 1]
    glm::mat4 projectionMatrix() const;

    // A point behind the camera comes out with a negative z (its x and y are then mirrored)
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // x and y in [0, 1] across the viewport, z the depth
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    // The world point at depth screen.z under the pixel (screen.x, screen.y)
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    // From the near plane through the pixel; z of the point is ignored
    Ray ScreenPointToRay(glm::vec3 screen) const;
    Ray ScreenPointToRay(glm::vec2 screen) const { return ScreenPointToRay(glm::vec3(screen, 0.0f)); }

    void OnEnable() override;
    void OnDisable() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    // Direction in view space (z = 1) through a viewport point in [0, 1]
    glm::vec3 ViewDirection(glm::vec2 viewportPoint) const;
};

} // namespace velmoro
