#pragma once
#include <optional>
#include <string_view>
#include <vector>

// The bot's choice of lane on the road, worked out from what lies ahead. Everything is in the
// runner's own coordinates: `at` is the distance along the path, `x` the sideways offset from its
// centre line (positive to the right), so the plan does not care how the road bends.
namespace velmoro::bot {

// How well the bot steers, to see how a stage plays for different players. Skilled plans the whole
// road ahead and never slips. Average sees a shorter stretch, reacts a moment late, picks a wrong
// gate in about one row of four and takes only gems close to its way. Careless leaves every other
// stage unsteered (the finger rests, the runner holds its lane); on the others it sees the road
// late, reacts slowly, picks a wrong gate in every other row and ignores gems.
enum class BotSkill { Careless, Average, Skilled };

// "careless", "average", "skilled"; nothing for any other text
std::optional<BotSkill> ParseBotSkill(std::string_view text);
const char* BotSkillName(BotSkill skill);

enum class PieceKind {
    Gate,         // adds `value` (signed) to the level meter
    RewardGate,   // the stage character's top card (after an ad from the second stage on)
    Trap,         // takes 10 from the meter
    Gem,          // one gem of the currency
};

struct RoadPiece {
    PieceKind kind = PieceKind::Gate;
    float at = 0;
    float x = 0;
    float halfWidth = 0;   // of its trigger, across the road
    float halfDepth = 0;   // of its trigger, along the road
    int value = 0;         // a gate's signed value
};

// The runner as the plan sees it
struct RunnerView {
    float at = 0;
    float x = 0;
    float left = -17.5f;            // the steering range
    float right = 18.0f;
    float halfWidth = 1.92f;        // of the runner's body trigger
    float halfDepth = 0.5f;
    float lateralPerAlong = 1.0f;   // how far sideways the bot can move per unit run forward
};

// Gates closer than this along the road stand in one row
inline constexpr float kRowSpread = 1.5f;

struct PlanOptions {
    bool rewardGates = true;   // false: reward gates are steered around like traps
    float gemDetour = 24.0f;   // extra sideways travel a gem is worth
    float clearance = 0.6f;    // kept between the body and a trap's edge
    float horizon = 400.0f;    // how far ahead the plan looks
};

// The sideways offset to steer for now. Gates standing at one distance form a row and exactly one
// of them is aimed at: the reward gate when allowed, else the highest value (the least bad when
// all are negative), ties going to the one nearer the lane that follows. Traps are passed beside,
// on the edge nearer the lane that follows. A gem is picked up when the detour costs at most
// gemDetour of sideways travel and leaves time to reach the next lane. With nothing ahead the
// runner holds its lane. Pieces already behind the runner's body are ignored.
//
// Cost: sorts the pieces within the horizon; O(n log n) for n pieces ahead. Its lists are kept
// (one set per thread), so a plan allocates nothing once they have grown to the road.
float PlanLane(const RunnerView& runner, const std::vector<RoadPiece>& pieces, const PlanOptions& options = {});

} // namespace velmoro::bot
