/*
 * Checks which colliders a sphere query returns, by building small scenes and comparing the names
 * of the hits. Both tests query right after placing their objects, with no Step() between, so the
 * answer has to reflect the transforms as they stand. The first test pins which colliders count
 * and in what order; the second probes points around rotated and scaled shapes.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace velmoro;
using velmoro::test::Box;
using velmoro::test::PhysicsHost;

namespace {

// Keeps the order and any duplicates of the hits, which the callers' comparisons depend on.
std::vector<std::string> Names(const std::vector<Ref<Collider>>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h->name());
    return out;
}

TEST(OverlapSphereTest, FindsEnabledCollidersItTouchesInCreationOrder) {
    PhysicsHost host;
    auto ball = GameObject::Create("Ball");
    ball->transform().SetPosition({0.9f, 0, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;   // reaches 0.4: touched
    Box("Far", {3, 0, 0}, {1, 1, 1}, false);
    Box("Gate", {0, 0, 0.5f}, {1, 1, 0.2f}, true);          // triggers count too
    Box("Off", {0, 0, 0}, {1, 1, 1}, false)->GetComponent<BoxCollider>()->SetEnabled(false);
    Box("Hidden", {0, 0, 0}, {1, 1, 1}, false)->SetActive(false);
    // The top face is at -0.55 + 0.1 = -0.45, just within the probe's 0.5.
    Box("Floor", {0, -0.55f, 0}, {4, 0.2f, 4}, false);

    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.5f)), (std::vector<std::string>{"Ball", "Gate", "Floor"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 0.5f).empty());
}

TEST(OverlapSphereTest, FollowsRotationAndLossyScale) {
    PhysicsHost host;
    // A gate 2 x 1 x 0.2 under a track scaled 2x, turned 45 degrees about Y: 4 long, 2 high,
    // 0.4 thick along (0.71, 0, -0.71)
    auto track = GameObject::Create("Track");
    track->transform().SetLocalScale({2, 2, 2});
    auto gate = Box("Gate", {0, 0, 0}, {2, 1, 0.2f}, true, &track->transform());
    gate->transform().SetLocalEulerAngles({0, 45, 0});
    // A ball stretched 3x upwards has radius 1.5
    auto ball = GameObject::Create("Ball");
    ball->transform().SetPosition({10, 0, 0});
    ball->transform().SetLocalScale({1, 3, 1});
    ball->AddComponent<SphereCollider>();

    struct Case {
        glm::vec3 point;
        bool touchesGate;
        bool touchesBall;
    } cases[] = {
        {{1.3f, 0, -1.3f}, true, false},   // 1.84 along the gate: inside only if scaled
        {{1.3f, 0, 1.3f}, false, false},   // inside the gate's bounds, 1.84 off its face
        {{0, 0.95f, 0}, true, false},
        {{0, 1.1f, 0}, false, false},
        {{10, 1.45f, 0}, false, true},
        {{10, 1.6f, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "probe at " << c.point.x << ", " << c.point.y << ", " << c.point.z);
        // The radius is small enough to act almost as a point: at y 0.95 the probe is under the
        // gate's top at 1, at 1.1 it reaches down only to 1.08.
        auto hits = Names(Physics::OverlapSphere(c.point, 0.02f));
        // Counting the name, not just finding it, also fails a collider reported twice.
        EXPECT_EQ(std::count(hits.begin(), hits.end(), "Gate"), c.touchesGate ? 1 : 0);
        EXPECT_EQ(std::count(hits.begin(), hits.end(), "Ball"), c.touchesBall ? 1 : 0);
    }
}

} // namespace
