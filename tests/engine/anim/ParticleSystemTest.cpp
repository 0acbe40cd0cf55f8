#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"

using namespace velmoro;

namespace {

// A reaction effect as the scene data builds it: switched off until the reaction switches it on
Ref<ParticleSystem> MakeEffect(bool playOnAwake) {
    Runtime::Get().BeginBuild();
    auto go = GameObject::Create("evoParticle");
    auto ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->emission.rateOverTime = 30;
    ps->startLifetime = 0.5f;
    go->SetActive(false);
    Runtime::Get().EndBuild();
    return ps;
}

} // namespace

TEST(ParticleSystem, PlaysWhenSwitchedOnAndAgesOutAfterStop) {
    HeadlessHost host;
    auto ps = MakeEffect(true);
    host.Step(5);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    host.Advance(0.4);
    int live = ps->particleCount();
    EXPECT_GE(live, 10);
    EXPECT_LE(live, 13);

    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());   // until the last particle is gone
    host.Step();
    EXPECT_LE(ps->particleCount(), live);
    host.Advance(0.25);
    // Played again before the last particles are gone (a second feed of the character): emits at once
    ps->Play();
    EXPECT_TRUE(ps->isEmitting());
    ps->Stop();
    host.Advance(0.5);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    // Switched off and on again, as every reaction does: a fresh play
    ps->gameObject().SetActive(false);
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isEmitting());
}

// The trap tells its effect to play before switching the object on; the effect must play all the same
TEST(ParticleSystem, PlayOnASwitchedOffObjectStartsWhenItComesOn) {
    HeadlessHost host;
    auto ps = MakeEffect(false);
    ps->Play();
    host.Step(3);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject().SetActive(true);
    host.Advance(0.2);
    EXPECT_GT(ps->particleCount(), 0);

    ps->gameObject().SetActive(false);   // switching off clears and stops
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(ParticleSystem, OneShotBurstIsCappedAndEndsTheSystem) {
    HeadlessHost host;
    auto ps = GameObject::Create("confetti")->AddComponent<ParticleSystem>();
    ps->Stop(true);
    ps->looping = false;
    ps->duration = 1;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0.0f, 50}, {0.5f, 5}};
    ps->maxParticles = 20;
    ps->startLifetime = 2;
    ps->Play();
    host.Step();
    EXPECT_EQ(ps->particleCount(), 20);
    host.Advance(1.0);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    host.Advance(1.2);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

// Screenshots compare pixels, so the same seed must give the same particles
TEST(ParticleSystem, SameSeedSameParticles) {
    auto run = [](uint64_t seed) {
        HeadlessHost host(seed);
        auto ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
        ps->coneAngle = 60;
        ps->shapeRadius = 0.5f;
        host.Advance(0.5);
        std::vector<glm::vec3> out;
        for (auto& p : ps->particles()) out.push_back(p.position);
        return out;
    };
    auto a = run(7);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a, run(8));
}
