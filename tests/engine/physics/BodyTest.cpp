#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace velmoro;
using velmoro::test::Box;
using velmoro::test::PhysicsHost;

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(BodyTest, EachForceModeChangesVelocityByItsOwnRule) {
    struct Case {
        const char* what;
        ForceMode mode;
        bool kinematic;
        float expectedSpeed;   // along X after one step, mass 2, push 4 along X
    } cases[] = {
        {"velocity change ignores mass", ForceMode::VelocityChange, false, 4.0f},
        {"impulse is divided by mass", ForceMode::Impulse, false, 2.0f},
        {"force acts over one 0.02 s step", ForceMode::Force, false, 4.0f / 2.0f * 0.02f},
        {"a kinematic body ignores pushes", ForceMode::VelocityChange, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsHost host;
        auto go = GameObject::Create("Body");
        auto body = go->AddComponent<Rigidbody>();
        body->mass = 2.0f;
        body->useGravity = false;
        body->SetKinematic(c.kinematic);
        body->AddForce({4, 0, 0}, c.mode);
        host.Step();
        EXPECT_NEAR(body->velocity().x, c.expectedSpeed, 1e-5f);
        // The new velocity already moved it in that step, and keeps doing so without gravity
        host.Step(49);
        EXPECT_NEAR(go->transform().position().x, c.expectedSpeed * 1.0f, 1e-4f);
    }
}

TEST(BodyTest, GravityPullsOnlyBodiesThatUseIt) {
    PhysicsHost host;
    auto falling = GameObject::Create("Falling")->AddComponent<Rigidbody>();
    auto floating = GameObject::Create("Floating")->AddComponent<Rigidbody>();
    floating->useGravity = false;
    host.Advance(0.5);
    EXPECT_NEAR(falling->velocity().y, -9.81f * 0.5f, 1e-3f);
    EXPECT_LT(falling->transform().position().y, -1.1f);
    EXPECT_EQ(floating->transform().position(), glm::vec3(0.0f));
}

// The table is an unscaled root holding a solid box; cards are its children so that resting cards
// ride along when it turns
struct Table {
    Ref<GameObject> table = Box("Table", {0, 0, 0}, {4, 0.2f, 4}, false);

    Ref<Rigidbody> Throw(glm::vec3 from, glm::vec3 velocityChange) {
        auto card = Box("Card", from, {0.6f, 0.02f, 0.9f}, false, &table->transform());
        auto body = card->AddComponent<Rigidbody>();
        body->AddForce(velocityChange, ForceMode::VelocityChange);
        return body;
    }
};

TEST(BodyTest, ThrownCardLandsOnTheTableComesToRestAndTurnsWithIt) {
    PhysicsHost host;
    Table t;
    auto card = t.Throw({0.3f, 1.0f, -1.5f}, {0, 1, 3});
    Transform& ct = card->transform();

    ASSERT_TRUE(host.RunUntil([&] { return card->IsSleeping(); }, 300));
    const glm::vec3 rest = ct.position();
    EXPECT_NEAR(rest.y, 0.1f + 0.01f, 0.01f);   // on the top face, not in it
    EXPECT_GT(rest.z, -0.5f);                   // it flew and slid forward...
    EXPECT_LT(rest.z, 2.0f);                    // ...and stopped on the table
    EXPECT_NEAR(rest.x, 0.3f, 1e-3f);
    EXPECT_EQ(card->velocity(), glm::vec3(0.0f));
    host.Step(50);
    ExpectNear(ct.position(), rest, 1e-5f);

    t.table->transform().SetEulerAngles({0, 180, 0});
    host.Step(10);
    ExpectNear(ct.position(), {-rest.x, rest.y, -rest.z}, 1e-4f);
    EXPECT_NEAR(ct.eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_TRUE(card->IsSleeping());

    // A new throw wakes it
    card->AddForce({0, 2, 0}, ForceMode::VelocityChange);
    host.Step(5);
    EXPECT_GT(ct.position().y, rest.y + 0.05f);
}

TEST(BodyTest, CardRestsOnATiltedTableUnlessTheSlopeBeatsFriction) {
    struct Case {
        float tilt;   // degrees about X
        bool staysOnTable;
    } cases[] = {{0, true}, {15, true}, {40, false}};   // friction 0.5: slides beyond about 26.6 degrees
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tilt " << c.tilt);
        PhysicsHost host;
        Table t;
        t.table->transform().SetEulerAngles({c.tilt, 0, 0});
        // Dropped just above the middle of the top, lying in the table's plane
        auto card = t.Throw({0, 0, 0}, {0, 0, 0});
        card->transform().SetLocalPosition({0, 0.2f, 0});
        host.Advance(3.0);
        const glm::vec3 local = t.table->transform().InverseTransformPoint(card->transform().position());
        if (c.staysOnTable) {
            EXPECT_TRUE(card->IsSleeping());
            EXPECT_NEAR(local.y, 0.11f, 0.01f);
            EXPECT_LT(glm::length(glm::vec2(local.x, local.z)), 0.1f);
        } else {
            EXPECT_FALSE(card->IsSleeping());
            EXPECT_LT(card->transform().position().y, -2.0f);   // slid off the low edge and fell
        }
    }
}

TEST(BodyTest, DisabledTableDoesNotCatchTheCard) {
    PhysicsHost host;
    Table t;
    t.table->GetComponent<BoxCollider>()->SetEnabled(false);
    auto card = t.Throw({0, 1, 0}, {0, 0, 0});
    host.Advance(1.0);
    EXPECT_LT(card->transform().position().y, -3.0f);
    EXPECT_FALSE(card->IsSleeping());
}

} // namespace
