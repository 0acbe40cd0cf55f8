/*
 * Checks the lane PlanLane steers for, given the runner's place, the pieces of track and whether
 * reward gates are wanted. The table at the end holds the inputs and the expected x, and one
 * parameterised test turns a row into a call and compares the answer. No scene, clock or store
 * takes part, so a row can be worked out by hand from its numbers. The small builders fix the
 * sizes of the pieces, and the lanes expected beside a trap or an unwanted gate depend on those
 * sizes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/bot/RunPlanner.h"

namespace velmoro::bot {
namespace {

// Piece sizes as the tracks build them: a gate of a two-gate row, a trap, a gem
RoadPiece Gate(float at, float x, int value) { return {PieceKind::Gate, at, x, 8.875f, 1.0f, value}; }
RoadPiece Reward(float at, float x) { return {PieceKind::RewardGate, at, x, 5.0f, 1.0f, 0}; }
RoadPiece Trap(float at, float x) { return {PieceKind::Trap, at, x, 4.0f, 2.0f, 0}; }
RoadPiece Gem(float at, float x) { return {PieceKind::Gem, at, x, 1.5f, 1.5f, 0}; }

// Whatever else RunnerView holds keeps its default, so the runners of two rows differ in place
// alone.
RunnerView At(float at, float x) {
    RunnerView r;
    r.at = at;
    r.x = x;
    return r;
}

struct Case {
    const char* what;
    RunnerView runner;
    std::vector<RoadPiece> pieces;
    bool rewardGates;
    float lane;
};

// GoogleTest finds this through the namespace of Case; without it a failing row would be printed
// as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class PlanLaneTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlanLaneTest, SteersForTheLaneAhead) {
    const Case& c = GetParam();
    PlanOptions options;
    options.rewardGates = c.rewardGates;
    // The tolerance absorbs float rounding in sums such as 10.5 - 4 - 1.92 - 0.6 = 3.98.
    EXPECT_NEAR(PlanLane(c.runner, c.pieces, options), c.lane, 0.01f) << c.what;
}

// A trap at 10.5 keeps the body (1.92 either side) and 0.6 clear of its 4 either side: 3.98 or 17.02
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanLaneTest,
    ::testing::Values(
        Case{"the highest positive gate of the row", At(0, 0), {Gate(150, -10, 5), Gate(150, 10.5f, 15)}, true, 10.5f},
        Case{"the least bad gate when all are negative", At(0, 0), {Gate(150, -10, -15), Gate(150, 10.5f, -5)}, true,
             10.5f},
        Case{"only the next row counts", At(0, 0),
             {Gate(300, -10, 30), Gate(300, 10.5f, -30), Gate(150, -10, 5), Gate(150, 10.5f, 15)}, true, 10.5f},
        Case{"a row already passed is ignored", At(152, 10.5f),
             {Gate(150, -10, 5), Gate(150, 10.5f, 15), Gate(300, -10, 20), Gate(300, 10.5f, -5)}, true, -10},
        Case{"a reward gate beats any value", At(0, 0), {Gate(150, -11.5f, 25), Reward(150, 12)}, true, 12},
        Case{"without reward gates, the best other gate", At(0, 0), {Gate(150, -11.5f, 15), Reward(150, 12)}, false,
             -11.5f},
        Case{"without reward gates, a lone one is passed beside", At(0, 0), {Reward(150, 0.25f)}, false, -7.27f},
        Case{"a trap in the gate's lane is passed on its edge nearer the gate", At(0, 0),
             {Trap(100, 10.5f), Gate(200, -10, 5), Gate(200, 10.5f, 15)}, true, 3.98f},
        Case{"a trap away from the lane changes nothing", At(0, 0),
             {Trap(100, -10), Gate(200, -10, 5), Gate(200, 10.5f, 15)}, true, 10.5f},
        Case{"once past the trap, the gate", At(104, 3.98f),
             {Trap(100, 10.5f), Gate(200, -10, 5), Gate(200, 10.5f, 15)}, true, 10.5f},
        Case{"a gem on the way is picked up", At(0, 0), {Gem(60, 6), Gate(200, -10, 5), Gate(200, 10.5f, 15)}, true, 6},
        Case{"a gem far off the way is left", At(0, 0), {Gem(60, -15), Gate(200, -10, 5), Gate(200, 10.5f, 15)}, true,
             10.5f},
        Case{"a gem that leaves no time to reach the gate is left", At(0, 0),
             {Gem(190, -2), Gate(200, -10, 5), Gate(200, 10.5f, 15)}, true, 10.5f},
        Case{"a gem too close to reach is left", At(58, -10), {Gem(60, 0), Gate(200, -10, 5), Gate(200, 10.5f, 15)},
             true, 10.5f},
        // Pieces at one distance keep the order they were listed in, so a plan never depends on how
        // the sort breaks ties
        Case{"of two gems at one distance, the one listed first", At(0, 0), {Gem(60, 6), Gem(60, -6)}, true, 6},
        Case{"the same gems listed the other way round", At(0, 0), {Gem(60, -6), Gem(60, 6)}, true, -6},
        Case{"nothing ahead: the lane is held", At(500, 4), {Gate(150, -10, 5)}, true, 4}));

} // namespace
} // namespace velmoro::bot
