#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace velmoro;
using velmoro::test::Box;
using velmoro::test::PhysicsHost;
using velmoro::test::TriggerProbe;

namespace {

using Strings = std::vector<std::string>;

TEST(TriggerTest, EntryIsReportedToBothObjectsOncePerEntryWhenEitherSideIsATrigger) {
    struct Case {
        bool runnerTrigger, gateTrigger, reports;
    } cases[] = {{true, true, true}, {true, false, true}, {false, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "runner trigger " << c.runnerTrigger << ", gate trigger " << c.gateTrigger);
        PhysicsHost host;
        // Neither has a body: both are moved (or not) by their transforms
        auto runner = Box("Runner", {0, 0, -3}, {1, 1, 1}, c.runnerTrigger);
        auto gate = Box("Gate", {0, 0, 0}, {2, 2, 0.2f}, c.gateTrigger);
        auto heard = runner->AddComponent<TriggerProbe>();
        auto deaf = runner->AddComponent<TriggerProbe>();
        deaf->SetEnabled(false);
        auto gateHeard = gate->AddComponent<TriggerProbe>();
        host.Step();

        runner->transform().SetPosition({0, 0, 0});
        host.Step(3);   // staying inside is not a new entry
        runner->transform().SetPosition({0, 0, 3});
        host.Step();
        runner->transform().SetPosition({0, 0, 0.4f});
        host.Step(2);

        const Strings twice = c.reports ? Strings{"Gate", "Gate"} : Strings{};
        EXPECT_EQ(heard->entered, twice);
        EXPECT_EQ(gateHeard->entered, c.reports ? Strings(2, "Runner") : Strings{});
        EXPECT_TRUE(deaf->entered.empty());
    }
}

TEST(TriggerTest, RunnerBodyPassingAlongATrackHearsEveryGateOnceInOrder) {
    PhysicsHost host;
    auto track = GameObject::Create("Track");
    Strings expected;
    for (int i = 0; i < 40; ++i) {
        // Spread sideways too, so the sweep must pick the track's axis and still find every gate
        std::string name = "Gate" + std::to_string(i);
        Box(name, {static_cast<float>(i % 5 - 2), 0, 2.0f + 1.5f * static_cast<float>(i)}, {1.2f, 2, 0.1f}, true,
            &track->transform());
        expected.push_back(name);
    }
    auto runner = GameObject::Create("Runner");
    runner->transform().SetPosition({0, 0, 0});
    auto body = runner->AddComponent<Rigidbody>();
    body->useGravity = false;
    // One wide box so it sweeps every lane; 10 m/s is 0.2 m a step against 0.1 m gates
    auto box = runner->AddComponent<BoxCollider>();
    box->size = {6, 1, 0.5f};
    box->isTrigger = true;
    auto probe = runner->AddComponent<TriggerProbe>();
    body->SetVelocity({0, 0, 10});

    host.Advance(7.0);
    EXPECT_GT(runner->transform().position().z, 62.0f);
    EXPECT_EQ(probe->entered, expected);
}

TEST(TriggerTest, RotatedGateReportsOnlyWhereItsBoxReallyIs) {
    // A thin gate turned 45 degrees about Y: its axis-aligned bounds are far bigger than the gate
    struct Case {
        glm::vec3 runnerAt;
        bool reports;
    } cases[] = {
        {{0, 0, 0}, true},
        {{1.2f, 0, -1.2f}, true},    // near the end of the gate, along its length
        {{1.2f, 0, 1.2f}, false},    // inside the bounds, well off the gate's face
        {{-1.2f, 0, -1.2f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "runner at " << c.runnerAt.x << ", " << c.runnerAt.z);
        PhysicsHost host;
        auto gate = Box("Gate", {0, 0, 0}, {4, 2, 0.2f}, true);
        gate->transform().SetEulerAngles({0, 45, 0});
        auto runner = Box("Runner", c.runnerAt, {0.3f, 0.3f, 0.3f}, false);
        auto probe = runner->AddComponent<TriggerProbe>();
        host.Step();
        EXPECT_EQ(probe->entered, c.reports ? Strings{"Gate"} : Strings{});
    }
}

TEST(TriggerTest, BoxesWhoseCrossedEdgesDoNotMeetDoNotReport) {
    // Two cubes stood on their edges, one ridge across the other above it: only the direction
    // across both ridges shows the gap; every face direction says they overlap. The pair is
    // turned so that the gap does not lie along a world axis either (the bounds would see it)
    struct Case {
        float height;
        bool reports;
    } cases[] = {{1.6f, false}, {1.35f, true}};   // the ridges meet at 1.414
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "upper cube at " << c.height);
        PhysicsHost host;
        auto pivot = GameObject::Create("Pivot");
        pivot->transform().SetEulerAngles({20, 30, 40});
        auto lower = Box("Lower", {0, 0, 0}, {1, 1, 1}, true, &pivot->transform());
        lower->transform().SetLocalEulerAngles({45, 0, 0});
        auto upper = Box("Upper", {0, 0, 0}, {1, 1, 1}, false, &pivot->transform());
        upper->transform().SetLocalPosition({0, c.height, 0});
        upper->transform().SetLocalEulerAngles({0, 0, 45});
        auto probe = upper->AddComponent<TriggerProbe>();
        host.Step();
        EXPECT_EQ(probe->entered, c.reports ? Strings{"Lower"} : Strings{});
    }
}

TEST(TriggerTest, DisabledColliderOrInactiveObjectReportsNothingUntilItComesBack) {
    enum class Off { Collider, Object };
    for (Off off : {Off::Collider, Off::Object}) {
        SCOPED_TRACE(off == Off::Collider ? "collider disabled" : "object inactive");
        PhysicsHost host;
        auto runner = Box("Runner", {0, 0, -3}, {1, 1, 1}, true);
        auto gate = Box("Gate", {0, 0, 0}, {2, 2, 0.2f}, false);
        auto probe = runner->AddComponent<TriggerProbe>();
        auto gateProbe = gate->AddComponent<TriggerProbe>();
        auto switchGate = [&](bool on) {
            if (off == Off::Collider)
                gate->GetComponent<BoxCollider>()->SetEnabled(on);
            else
                gate->SetActive(on);
        };
        switchGate(false);
        host.Step();
        runner->transform().SetPosition({0, 0, 0});
        host.Step(3);
        EXPECT_TRUE(probe->entered.empty());
        EXPECT_TRUE(gateProbe->entered.empty());

        // Switched back on while the runner is inside: that is a new entry
        switchGate(true);
        host.Step(2);
        EXPECT_EQ(probe->entered, Strings{"Gate"});
        EXPECT_EQ(gateProbe->entered, Strings{"Runner"});

        // Off and on again between two steps (a pooled piece reused in the same frame) is one too
        switchGate(false);
        switchGate(true);
        host.Step();
        EXPECT_EQ(probe->entered, Strings(2, "Gate"));
    }
}

// A picked-up card switches itself off in its own handler; the runner must still hear about it
struct CollectOnEnter : Behaviour {
    void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
};

TEST(TriggerTest, BothSidesHearAnEntryEvenWhenTheFirstSwitchesItselfOff) {
    PhysicsHost host;
    auto card = Box("Card", {0, 0, 0}, {1, 1, 0.1f}, true);   // created first: hears first
    card->AddComponent<CollectOnEnter>();
    auto cardProbe = card->AddComponent<TriggerProbe>();
    auto runner = Box("Runner", {0, 0, -3}, {1, 1, 1}, true);
    auto probe = runner->AddComponent<TriggerProbe>();
    host.Step();
    runner->transform().SetPosition({0, 0, 0});
    host.Step(3);
    EXPECT_FALSE(card->activeSelf());
    EXPECT_EQ(probe->entered, Strings{"Card"});
    // The probe comes after the handler on the card, and its object is already off by then
    EXPECT_TRUE(cardProbe->entered.empty());
}

} // namespace

TEST(TriggerTest, TwoCollidersOfOneObjectNeverReportEachOther) {
    PhysicsHost host;
    // A trigger box and a solid sphere inside it, on one object, with a gate far away
    auto runner = Box("Runner", {0, 0, 0}, {2, 2, 2}, true);
    runner->AddComponent<SphereCollider>()->radius = 0.5f;
    auto heard = runner->AddComponent<TriggerProbe>();
    auto gate = Box("Gate", {0, 0, 10}, {2, 2, 0.2f}, true);
    host.Step(2);
    EXPECT_TRUE(heard->entered.empty());
    // Another object still is (the gate touches the box only)
    gate->transform().SetPosition({0, 0, 0.8f});
    host.Step();
    EXPECT_EQ(heard->entered, Strings{"Gate"});
}

// A gate moved through any of the objects above it (not through its own transform) is met where
// it now is: a step after the move, the runner standing at the world's origin hears it
TEST(TriggerTest, AGateMovedThroughItsParentsIsMetWhereItNowIs) {
    struct Case {
        const char* what;
        std::function<void(Transform& track, Transform& section)> move;
    } cases[] = {
        // The section stands 5 m along the track and the gate 5 m further: 10 m from the runner
        {"the track moves", [](Transform& track, Transform&) { track.SetPosition({0, 0, -10}); }},
        {"the section moves", [](Transform&, Transform& section) { section.SetLocalPosition({0, 0, -5}); }},
        {"the track shrinks", [](Transform& track, Transform&) { track.SetLocalScale({1, 1, 0.05f}); }},
        {"the section turns", [](Transform&, Transform& section) { section.SetLocalEulerAngles({0, 180, 0}); }},
        {"the section goes under a moved root",
         [](Transform&, Transform& section) {
             auto moved = GameObject::Create("Moved");
             moved->transform().SetPosition({0, 0, -10});
             section.SetParent(&moved->transform(), false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsHost host;
        auto track = GameObject::Create("Track");
        auto section = GameObject::Create("Section", &track->transform());
        section->transform().SetLocalPosition({0, 0, 5});
        auto gate = Box("Gate", {0, 0, 0}, {2, 2, 0.2f}, true, &section->transform());
        gate->transform().SetLocalPosition({0, 0, 5});
        auto runner = Box("Runner", {0, 0, 0}, {2, 2, 2}, true);
        auto probe = runner->AddComponent<TriggerProbe>();
        host.Step(2);
        ASSERT_TRUE(probe->entered.empty());
        c.move(track->transform(), section->transform());
        host.Step();
        EXPECT_EQ(probe->entered, Strings{"Gate"});
    }
}
