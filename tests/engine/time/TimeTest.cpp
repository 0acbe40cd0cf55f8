#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"

using namespace velmoro;

namespace {

struct StepCounter : Behaviour {
    int fixedSteps = 0;
    float lastDelta = 0, lastUnscaled = 0;
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override {
        lastDelta = Time::deltaTime();
        lastUnscaled = Time::unscaledDeltaTime();
    }
};

} // namespace

// A five-second hitch (a breakpoint, a slow disk) moves the game on by a third of a second at
// most: no giant step through walls, no burst of a hundred physics steps; real time still counts it
TEST(FrameClock, ALongHitchBecomesAtMostAThirdOfASecondOfGameTime) {
    HeadlessHost host{1};
    auto counter = GameObject::Create("counter")->AddComponent<StepCounter>();
    host.Step();
    counter->fixedSteps = 0;
    const double gameBefore = Time::time(), realBefore = Time::realtimeSinceStartup();
    Runtime::Get().Frame(5.0f);
    EXPECT_FLOAT_EQ(counter->lastDelta, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(counter->lastUnscaled, 1.0f / 3.0f);
    EXPECT_NEAR(Time::time() - gameBefore, 1.0 / 3.0, 1e-6);
    EXPECT_LE(counter->fixedSteps, 17);
    EXPECT_NEAR(Time::realtimeSinceStartup() - realBefore, 5.0, 1e-6);
    // An ordinary frame is untouched, and so is a scaled one
    Time::SetTimeScale(0.5f);
    Runtime::Get().Frame(0.05f);
    EXPECT_FLOAT_EQ(counter->lastUnscaled, 0.05f);
    EXPECT_FLOAT_EQ(counter->lastDelta, 0.025f);
}

// Unit() is a fraction: 0 can come out, 1 never, whatever the engine draws
TEST(RandomUnit, StaysInsideZeroToOneForEveryDraw) {
    EXPECT_EQ(Random::UnitOf(0), 0.0f);
    EXPECT_LT(Random::UnitOf(std::numeric_limits<uint64_t>::max()), 1.0f);
    EXPECT_GT(Random::UnitOf(std::numeric_limits<uint64_t>::max()), 0.9999f);
    EXPECT_FLOAT_EQ(Random::UnitOf(uint64_t{1} << 63), 0.5f);
    // And Unit() is that mapping of the engine's next draw
    Random::InitState(7);
    auto copy = Random::Engine();
    EXPECT_EQ(Random::Unit(), Random::UnitOf(copy()));
}
