#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorDrivers.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessHost.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

using namespace velmoro;

namespace {

// The runner's layout: the animator on the runner object, the animated body its child
struct Runner {
    Ref<GameObject> root;
    Ref<Animator> anim;
    Ref<Transform> body;

    Runner() {
        root = GameObject::Create("Runner");
        anim = root->AddComponent<Animator>();
        anim->AddBool("Jump");
        anim->AddBool("Evolution");
        anim->AddBool("Final");
        body = Ref<Transform>(GameObject::Create("Body", root)->transform());
    }
    template <class D>
    Ref<D> Drive(const std::string& parameter) {
        auto d = body->gameObject().AddComponent<D>();
        d->parameter = parameter;
        return d;
    }
};

void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST(Animator, RebindReturnsEveryParameterToItsDefault) {
    HeadlessHost host;
    auto arm = GameObject::Create("PlayerArm")->AddComponent<Animator>();
    arm->AddBool("isDeal");
    arm->AddBool("Idle", true);
    arm->SetBool("isDeal", true);
    arm->SetBool("Idle", false);

    arm->Rebind();
    EXPECT_FALSE(arm->GetBool("isDeal"));
    EXPECT_TRUE(arm->GetBool("Idle"));
    arm->SetBool("isDeal", true);   // still usable after a rebind
    EXPECT_TRUE(arm->GetBool("isDeal"));
}

TEST(Animator, UnknownParameterIsAnErrorNamingItAndChangesNothing) {
    HeadlessHost host;
    auto btn = GameObject::Create("Deal")->AddComponent<Animator>();
    btn->AddBool("Push");
    LogCapture log;
    btn->SetBool("push", true);   // names are case-sensitive
    EXPECT_FALSE(btn->GetBool("Pull"));
    EXPECT_EQ(log.Errors(), 2);
    EXPECT_TRUE(log.Contains("\"push\""));
    EXPECT_TRUE(log.Contains("\"Deal\""));
    EXPECT_FALSE(btn->GetBool("Push"));
}

TEST(AnimatorDrivers, HopGoesUpAndLandsWhereItStarted) {
    HeadlessHost host;
    Runner r;
    auto hop = r.Drive<HopDriver>("Jump");
    hop->amplitude = 2.0f;
    hop->speed = 2.0f;   // half a second in the air
    r.body->SetLocalPosition({0.5f, 0.0f, 0.0f});
    host.Step();

    // As the jump pad does: true for 0.1 s, then false; the hop carries on to the ground
    r.anim->SetBool("Jump", true);
    float top = 0;
    for (int i = 0; i < 60; ++i) {
        if (i == 6) r.anim->SetBool("Jump", false);
        host.Step();
        top = std::max(top, r.body->localPosition().y);
    }
    EXPECT_NEAR(top, 2.0f, 0.05f);
    EXPECT_FALSE(hop->hopping());
    ExpectNear(r.body->localPosition(), {0.5f, 0.0f, 0.0f});

    // Holding the bool true hops once, not again and again
    r.anim->SetBool("Jump", true);
    host.Advance(0.6);
    EXPECT_FALSE(hop->hopping());
    ExpectNear(r.body->localPosition(), {0.5f, 0.0f, 0.0f});
}

TEST(AnimatorDrivers, PositionSetByTheGameMidHopIsKept) {
    HeadlessHost host;
    Runner r;
    r.Drive<HopDriver>("Jump");
    r.anim->SetBool("Jump", true);
    host.Advance(0.2);
    ASSERT_GT(r.body->localPosition().y, 0.5f);

    // Something else puts the body down outright: the driver must not subtract its hop from that
    r.body->SetLocalPosition({3.0f, 0.0f, 1.0f});
    host.Advance(1.0);
    ExpectNear(r.body->localPosition(), {3.0f, 0.0f, 1.0f});
}

// Each driver moves its object while its bool is on and gives back exactly the rest pose after it
// goes off, even when another driver moves the same transform at the same time
TEST(AnimatorDrivers, EveryDriverReturnsToRestAfterItsBoolGoesOff) {
    struct Case {
        const char* name;
        std::function<void(Runner&)> attach;
    };
    const Case cases[] = {
        {"pulse", [](Runner& r) { r.Drive<PulseDriver>("Evolution"); }},
        {"hop", [](Runner& r) { r.Drive<HopDriver>("Evolution"); }},
        {"pose",
         [](Runner& r) {
             auto p = r.Drive<PoseDriver>("Evolution");
             p->position = {0, 0.5f, -1};
             p->eulerAngles = {10, 0, 30};
             p->scale = 1.5f;
         }},
        {"press", [](Runner& r) { r.Drive<PressDriver>("Evolution"); }},
        {"pose and pulse together",
         [](Runner& r) {
             r.Drive<PoseDriver>("Evolution")->eulerAngles = {0, 45, 0};
             r.Drive<PulseDriver>("Evolution");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        Runner r;
        r.body->SetLocalPosition({1, 2, 3});
        r.body->SetLocalEulerAngles({0, 90, 0});
        r.body->SetLocalScale({2, 2, 2});
        const glm::mat4 rest = r.body->localToWorldMatrix();
        c.attach(r);

        r.anim->SetBool("Evolution", true);
        bool moved = false;
        for (int i = 0; i < 6; ++i) {
            host.Step();
            moved = moved || r.body->localToWorldMatrix() != rest;
        }
        EXPECT_TRUE(moved);
        r.anim->SetBool("Evolution", false);
        host.Advance(1.5);
        const glm::mat4 now = r.body->localToWorldMatrix();
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) EXPECT_NEAR(now[col][row], rest[col][row], 1e-4f);
    }
}

TEST(AnimatorDrivers, RebindDropsAPoseAtOnce) {
    HeadlessHost host;
    Runner r;
    auto pose = r.Drive<PoseDriver>("Final");
    pose->eulerAngles = {0, 0, 40};
    r.anim->SetBool("Final", true);
    host.Advance(1.0);
    ASSERT_NEAR(pose->weight(), 1.0f, 1e-6f);
    ASSERT_NEAR(r.body->localEulerAngles().z, 40.0f, 1e-3f);

    r.anim->Rebind();
    host.Step();
    EXPECT_FLOAT_EQ(pose->weight(), 0.0f);
    ExpectNear(r.body->localEulerAngles(), {0, 0, 0});
}

// The card pack screen holds the game at time scale 0; its animations must still play there
TEST(AnimatorDrivers, FreezeAtTimeScaleZeroUnlessTheAnimatorRunsOnUnscaledTime) {
    for (AnimatorUpdateMode mode : {AnimatorUpdateMode::Normal, AnimatorUpdateMode::UnscaledTime}) {
        HeadlessHost host;
        Runner r;
        r.anim->updateMode = mode;
        auto press = r.Drive<PressDriver>("Jump");
        Time::SetTimeScale(0);
        r.anim->SetBool("Jump", true);
        host.Advance(0.5);
        float depth = -r.body->localPosition().y;
        if (mode == AnimatorUpdateMode::Normal)
            EXPECT_FLOAT_EQ(depth, 0.0f);
        else
            EXPECT_NEAR(depth, press->amplitude, 1e-5f);
    }
}

TEST(AnimatorDrivers, DisabledAnimatorHoldsItsDrivers) {
    HeadlessHost host;
    Runner r;
    r.Drive<HopDriver>("Jump");
    r.anim->SetEnabled(false);   // as a reward gate does to its own animator
    r.anim->SetBool("Jump", true);
    host.Advance(0.2);
    EXPECT_FLOAT_EQ(r.body->localPosition().y, 0.0f);
}
