/*
 * Checks the rotation convention and the parent and child arithmetic of Transform. The first two
 * tests call the free conversion functions and need no host; the others build small object trees
 * under a HeadlessHost. Expected values are worked out by hand, except in the last test, which
 * rebuilds them from local values by walking up the parents. That test reads the world values
 * before changing something above them, since a stale kept value can show only if it was computed
 * earlier.
 */
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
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
    // Angles come back within one positive turn: -10 gives 350 and 370 gives 10. The cases keep X
    // well inside plus or minus 90 degrees, where a rotation has one set of angles apart from
    // whole turns.
    for (auto& c : cases) ExpectVec(QuatToEuler(EulerToQuat(c.in)), c.out);
}

// The combined case tells the rotation orders apart: yaw first would leave up where it is, and the
// roll after it would end at -X instead of +Z.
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
    // With true the world pose stays and the local values are recomputed. The child sits 4 along
    // world Z from the parent; undoing the yaw of 90 turns that into -4 along X, and dividing by
    // the scale of 2 gives -2. Its local scale has to halve for the world scale to stay 1.
    child->transform().SetParent(&parent->transform(), true);
    ExpectVec(child->transform().position(), {10, 0, 4});
    ExpectVec(child->transform().localPosition(), {-2, 0, 0});
    ExpectVec(child->transform().lossyScale(), {1, 1, 1});

    auto other = GameObject::Create("o");
    other->transform().SetLocalPosition({1, 0, 0});
    // With false the local values stay and the world pose moves: (1, 0, 0) is scaled to 2, the yaw
    // turns X to -Z, and adding the parent's position gives (10, 0, -2).
    other->transform().SetParent(&parent->transform(), false);
    ExpectVec(other->transform().localPosition(), {1, 0, 0});
    ExpectVec(other->transform().position(), {10, 0, -2});
    // Children are indexed in the order they were attached, so "c" is 0 and "o" is 1.
    EXPECT_EQ(parent->transform().GetChild(1).gameObject().name, "o");
}

// World values are kept between reads: every change above a transform, made after its world values
// were last read, must still show in them
TEST(Transform, KeptWorldValuesFollowEveryChangeAboveThem) {
    HeadlessHost host;
    struct Case {
        const char* what;
        std::function<void(Transform& root, Transform& mid, Transform& other)> change;
    } cases[] = {
        {"root moved", [](Transform& r, Transform&, Transform&) { r.SetLocalPosition({5, 0, 0}); }},
        {"root turned", [](Transform& r, Transform&, Transform&) { r.SetLocalEulerAngles({0, 90, 0}); }},
        {"root rotated", [](Transform& r, Transform&, Transform&) { r.SetLocalRotation(EulerToQuat({90, 0, 0})); }},
        {"root scaled", [](Transform& r, Transform&, Transform&) { r.SetLocalScale({3, 3, 3}); }},
        {"middle placed in world", [](Transform&, Transform& m, Transform&) { m.SetPosition({0, 7, 0}); }},
        {"middle turned in world", [](Transform&, Transform& m, Transform&) { m.SetRotation(EulerToQuat({0, 0, 90})); }},
        {"middle translated", [](Transform&, Transform& m, Transform&) { m.Translate({0, 0, 2}); }},
        {"middle moved under another", [](Transform&, Transform& m, Transform& o) { m.SetParent(&o, false); }},
        {"middle's new parent moved", [](Transform&, Transform& m, Transform& o) {
             // The read between the two changes makes the middle keep world values under its new
             // parent. The move that follows must then reach it, and the leaf below, through the
             // new link.
             m.SetParent(&o, false);
             (void)m.position();
             o.SetLocalPosition({0, -4, 0});
         }},
    };
    for (const auto& c : cases) {
        auto root = GameObject::Create("root");
        auto other = GameObject::Create("other");
        other->transform().SetLocalPosition({-1, 2, 0});
        auto mid = GameObject::Create("mid", root);
        mid->transform().SetLocalPosition({0, 1, 0});
        auto leaf = GameObject::Create("leaf", mid);
        leaf->transform().SetLocalPosition({1, 0, 0});
        // Position, inverse transform and scale are each read once, so each has an old value that
        // the change must displace.
        Transform& t = leaf->transform();
        (void)t.position(), (void)t.InverseTransformPoint({}), (void)t.lossyScale();   // kept now

        c.change(root->transform(), mid->transform(), other->transform());

        // The chain worked out afresh from the local values
        glm::mat4 expected(1.0f);
        // The glm constructor takes w first, so this is the identity rotation.
        glm::quat rotation(1, 0, 0, 0);
        glm::vec3 scale(1.0f);
        // Goes from the leaf to its root, multiplying each parent in on the left. After "root
        // moved" the offsets (1, 0, 0), (0, 1, 0) and (5, 0, 0) add up to (6, 1, 0). Parents are
        // read after the change, so a moved middle is followed to its new root.
        for (const Transform* p = &t; p; p = p->parent()) {
            expected = glm::translate(glm::mat4(1.0f), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
                       glm::scale(glm::mat4(1.0f), p->localScale()) * expected;
            rotation = p->localRotation() * rotation;
            // A plain product is enough because the one scale used in the cases is uniform;
            // rotation cannot skew it.
            scale *= p->localScale();
        }
        SCOPED_TRACE(c.what);
        ExpectVec(t.position(), glm::vec3(expected[3]));
        ExpectVec(t.TransformPoint({0, 1, 0}), glm::vec3(expected * glm::vec4(0, 1, 0, 1)));
        // The leaf's own world position must map back to its local origin, which exercises the
        // kept inverse as well as the forward matrix.
        ExpectVec(t.InverseTransformPoint(glm::vec3(expected[3])), {0, 0, 0});
        ExpectVec(t.forward(), rotation * kForward);
        ExpectVec(t.lossyScale(), scale);
        // The middle may hang under either root by now, so both are destroyed, and a frame is run
        // before the next case reuses the names.
        Destroy(root);
        Destroy(other);
        host.Step();
    }
}
