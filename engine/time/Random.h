#pragma once
#include <cstdint>
#include <random>

namespace velmoro {

// The game's one seeded generator. Integer ranges exclude the upper bound, float ranges include
// both ends, Unit() is in [0, 1). Every other generator the game makes is seeded from this one
// (NextSeed), so one seed replays a whole run.
class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t seed();
    static int Range(int minInclusive, int maxExclusive);   // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float Unit();
    static uint64_t NextSeed();
    static std::mt19937_64& Engine();
};

} // namespace velmoro
