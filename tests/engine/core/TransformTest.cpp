#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"

using namespace velmoro;

namespace {
void ExpectVec(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}
} // namespace

TEST(Transform, EulerAnglesRoundTripNormalisedToPositiveDegrees) {
    struct Case {
        glm::vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},      {{-10, 0, 0}, {350, 0, 0}},  {{0, 180, 0}, {0, 180, 0}},
        {{30, 45, 60}, {30, 45, 60}}, {{0, -90, -5}, {0, 270, 355}}, {{0, 0, 370}, {0, 0, 10}},
    };
    for (auto& c : cases) ExpectVec(QuatToEuler(EulerToQuat(c.in)), c.out);
}

TEST(Transform, AxesAreLeftHandedYUpWithZThenXThenY) {
    // Yaw +90 turns forward (Z) to the right (X); pitch +90 turns forward down
    ExpectVec(EulerToQuat({0, 90, 0}) * kForward, {1, 0, 0});
    ExpectVec(EulerToQuat({90, 0, 0}) * kForward, {0, -1, 0});
    // Roll applies first (up to -X), then yaw (-X to +Z)
    ExpectVec(EulerToQuat({0, 90, 90}) * kUp, {0, 0, 1});
}

TEST(Transform, ReparentingKeepsWorldPoseOrLocalValues) {
    HeadlessHost host;
    auto parent = GameObject::Create("p");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    auto child = GameObject::Create("c");
    child->transform().SetPosition({10, 0, 4});
    child->transform().SetParent(&parent->transform(), true);
    ExpectVec(child->transform().position(), {10, 0, 4});
    ExpectVec(child->transform().localPosition(), {-2, 0, 0});
    ExpectVec(child->transform().lossyScale(), {1, 1, 1});

    auto other = GameObject::Create("o");
    other->transform().SetLocalPosition({1, 0, 0});
    other->transform().SetParent(&parent->transform(), false);
    ExpectVec(other->transform().localPosition(), {1, 0, 0});
    ExpectVec(other->transform().position(), {10, 0, -2});
    EXPECT_EQ(parent->transform().GetChild(1).gameObject().name, "o");
}
