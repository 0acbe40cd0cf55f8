#include "engine/time/Random.h"

namespace velmoro {
namespace {
uint64_t gSeed = 1;
std::mt19937_64 gEngine{1};
} // namespace

void Random::InitState(uint64_t seed) {
    gSeed = seed;
    gEngine.seed(seed);
}
uint64_t Random::seed() { return gSeed; }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gEngine);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Draw on a closed grid so both ends can come out
    constexpr uint64_t kSteps = 1u << 24;
    std::uniform_int_distribution<uint64_t> d(0, kSteps);
    double t = static_cast<double>(d(gEngine)) / static_cast<double>(kSteps);
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

// The same numbers a uniform integer draw in [0, 2^24) gives, spelled out so that the largest
// draw visibly stays below 1
float Random::Unit() { return UnitOf(gEngine()); }

float Random::UnitOf(uint64_t draw) {
    return static_cast<float>(draw >> 40) / static_cast<float>(1u << 24);
}

uint64_t Random::NextSeed() { return gEngine(); }
std::mt19937_64& Random::Engine() { return gEngine; }

} // namespace velmoro
