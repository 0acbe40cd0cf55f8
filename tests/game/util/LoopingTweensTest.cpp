/*
 * Checks that looping tween components displace an object while active and put it back once
 * disabled. A shared template runs the same pass over four components, adding up the change in
 * position, rotation and scale so it need not know which one a component animates. A second test
 * follows one floating object through a disable in mid-motion, where a leftover offset would raise
 * the next bob.
 */
#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/tween/Tween.h"
#include "game/util/FloatingAndRotationTweener.h"
#include "game/util/FloatingTweener.h"
#include "game/util/PulsingTweener.h"
#include "game/util/RotationTweener.h"

using namespace velmoro;

namespace {

float Gap(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }

// Each component moves its object while enabled and puts back exactly what it changed when disabled
template <class T>
void CheckMovesAndRestores(HeadlessHost& host, const char* what) {
    SCOPED_TRACE(what);
    auto go = GameObject::Create(what);
    Transform& t = go->transform();
    t.SetPosition({1, 2, 3});
    t.SetLocalEulerAngles({10, 20, 0});
    t.SetLocalScale(glm::vec3(2.0f));
    // The baseline is read back from the transform, not taken from the literals above, so an Euler
    // angle round trip does not count as movement.
    const glm::vec3 pos = t.position(), euler = t.localEulerAngles(), scale = t.localScale();
    go->AddComponent<T>();
    host.Advance(0.7);
    const float moved = Gap(t.position(), pos) + Gap(t.localEulerAngles(), euler) + Gap(t.localScale(), scale);
    EXPECT_GT(moved, 0.05f);
    go->SetActive(false);
    EXPECT_FALSE(Tween::IsTweening(t));
    EXPECT_LT(Gap(t.position(), pos), 1e-4f);
    EXPECT_LT(Gap(t.localEulerAngles(), euler), 1e-3f);
    EXPECT_LT(Gap(t.localScale(), scale), 1e-4f);
}

} // namespace

TEST(LoopingTweens, EachComponentMovesWhileEnabledAndRestoresOnKill) {
    HeadlessHost host{1};
    CheckMovesAndRestores<FloatingTweener>(host, "FloatingTweener");
    CheckMovesAndRestores<FloatingAndRotationTweener>(host, "FloatingAndRotationTweener");
    CheckMovesAndRestores<PulsingTweener>(host, "PulsingTweener");
    CheckMovesAndRestores<RotationTweener>(host, "RotationTweener");
}

TEST(LoopingTweens, DisablingMidBobReturnsToTheStartBeforeTheNextBob) {
    HeadlessHost host{1};
    auto go = GameObject::Create("Gem");
    go->transform().SetPosition({0, 2, 0});
    auto bob = go->AddComponent<FloatingTweener>();
    host.Advance(1.0);   // half way up
    const float mid = go->transform().position().y;
    EXPECT_GT(mid, 2.1f);
    bob->SetEnabled(false);
    EXPECT_FLOAT_EQ(go->transform().position().y, 2.0f);
    bob->SetEnabled(true);
    // Had the new bob started from the mid height, above 2.1, a rise of 0.5 would end above 2.6
    // and miss the 2.5 expected here.
    host.Advance(2.0);   // one full way up from the start again
    EXPECT_NEAR(go->transform().position().y, 2.5f, 0.02f);
    host.Advance(2.0);   // and back down, never drifting
    EXPECT_NEAR(go->transform().position().y, 2.0f, 0.02f);
}
