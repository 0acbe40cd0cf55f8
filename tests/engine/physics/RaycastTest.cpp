#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/ColliderPointer.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace velmoro;
using velmoro::test::Box;
using velmoro::test::PhysicsHost;

namespace {

std::string HitName(glm::vec3 origin, glm::vec3 direction, float maxDistance = 100.0f) {
    RaycastHit hit;
    if (!Physics::Raycast(origin, direction, hit, maxDistance)) return "";
    return hit.collider->name();
}

TEST(RaycastTest, FindsTheNearestColliderAlongTheRay) {
    PhysicsHost host;
    Box("Near", {0, 0, 5}, {2, 2, 1}, false);
    Box("Far", {0, 0, 10}, {4, 4, 1}, true);
    Box("Off", {0, 0, 2}, {2, 2, 1}, false)->GetComponent<BoxCollider>()->SetEnabled(false);
    auto ball = GameObject::Create("Ball");
    ball->transform().SetPosition({3, 0, 8});
    ball->AddComponent<SphereCollider>()->radius = 1.0f;
    // A box turned 45 degrees about Z: its corner reaches 1.41 up, beyond a straight box's 1
    auto turned = Box("Turned", {-5, 0, 5}, {2, 2, 2}, false);
    turned->transform().SetEulerAngles({0, 0, 45});

    struct Case {
        glm::vec3 origin, direction;
        const char* hit;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, "Near"},          // the disabled box in front is not seen
        {{0, 1.5f, 0}, {0, 0, 1}, "Far"},        // passes over the near box, hits the trigger
        {{3, 0, 0}, {0, 0, 2}, "Ball"},          // the direction need not be of unit length
        {{-5, 1.3f, 0}, {0, 0, 1}, "Turned"},    // the turned box's corner
        {{-5, 1.6f, 0}, {0, 0, 1}, ""},          // above it
        {{0, 0, 0}, {0, 0, -1}, ""},             // everything is behind
        {{0, 0, 5}, {1, 0, 0}, "Near"},          // starting inside
    };
    for (const auto& c : cases) EXPECT_EQ(HitName(c.origin, c.direction), c.hit) << c.hit;

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_FLOAT_EQ(hit.point.z, 4.5f);
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}, 4.0f), "") << "beyond maxDistance";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
}

// Hears the pointer on its collider
struct PointerProbe : Behaviour, IColliderPointerHandler {
    std::vector<std::string> heard;
    void OnMouseDown() override { heard.push_back("down"); }
    void OnMouseDrag() override { heard.push_back("drag"); }
    void OnMouseUp() override { heard.push_back("up"); }
};

TEST(RaycastTest, PressDragAndReleaseOnAColliderReachItsHandlers) {
    PhysicsHost host;
    auto camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    auto target = Box("Target", {0, 0, 0}, {2, 2, 2}, false);
    auto probe = target->AddComponent<PointerProbe>();
    auto other = Box("Other", {4, 0, 0}, {1, 1, 1}, false)->AddComponent<PointerProbe>();
    host.Step();

    const glm::vec2 centre = camera->GetComponent<Camera>()->WorldToScreenPoint({0, 0, 0});
    // Pressed on the target, dragged off it over two frames, released elsewhere: the release
    // still goes to the object that took the press
    Input::InjectDrag(0, centre, centre + glm::vec2(600, 0), 2);
    for (int i = 0; i < 6; ++i) host.Step();
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    EXPECT_TRUE(other->heard.empty());
    EXPECT_FALSE(ColliderPointer::pressed());

    // A press on empty space reaches nobody
    probe->heard.clear();
    Input::InjectTap(0, {20, 20});
    for (int i = 0; i < 3; ++i) host.Step();
    EXPECT_TRUE(probe->heard.empty());
}

} // namespace
