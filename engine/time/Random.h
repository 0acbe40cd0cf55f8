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
    // What Unit() makes of one raw draw of the engine: its top 24 bits over 2^24
    static float UnitOf(uint64_t draw);
    static uint64_t NextSeed();
    static std::mt19937_64& Engine();
};

} // namespace velmoro
