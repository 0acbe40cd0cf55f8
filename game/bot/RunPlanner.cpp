#include "game/bot/RunPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmoro::bot {

namespace {

constexpr float kRewardScore = 1.0e6f;

enum class EventKind { Row, Obstacle, Gem };

struct Event {
    Event(EventKind kind, float at, float halfDepth) : kind(kind), at(at), halfDepth(halfDepth) {}
    EventKind kind;
    float at;
    float halfDepth;
    float x = 0;                 // a row's chosen gate, a gem's place
    float lo = 0, hi = 0;        // an obstacle's forbidden lane (body edges included)
    size_t first = 0, last = 0;  // a row's gates, in the sorted gate list
    size_t order = 0;            // place in the list before sorting: equal distances keep it
    float want = 0;
};

// The lists of one plan, kept between plans so planning a frame allocates nothing once they
// have grown to the road's size
struct Scratch {
    std::vector<RoadPiece> gates;
    std::vector<Event> events;
};

float Nearer(float target, float a, float b) { return std::fabs(a - target) <= std::fabs(b - target) ? a : b; }

// The lane that passes an obstacle closest to `next`
float Dodge(const Event& e, float next, const RunnerView& r) {
    if (next <= e.lo || next >= e.hi) return next;
    const bool loOk = e.lo >= r.left, hiOk = e.hi <= r.right;
    if (loOk && !hiOk) return e.lo;
    if (hiOk && !loOk) return e.hi;
    return std::clamp(Nearer(next, e.lo, e.hi), r.left, r.right);
}

// The gate of a row to aim at, given the lane that follows
float ChooseGate(const Event& row, const std::vector<RoadPiece>& gates, float next) {
    float bestScore = -std::numeric_limits<float>::infinity();
    float bestX = next;
    for (size_t i = row.first; i < row.last; ++i) {
        const RoadPiece& g = gates[i];
        const float score = g.kind == PieceKind::RewardGate ? kRewardScore : static_cast<float>(g.value);
        if (score > bestScore || (score == bestScore && std::fabs(g.x - next) < std::fabs(bestX - next))) {
            bestScore = score;
            bestX = g.x;
        }
    }
    return bestX;
}

Event ObstacleOf(const RoadPiece& p, const RunnerView& r, const PlanOptions& options) {
    Event e{EventKind::Obstacle, p.at, p.halfDepth};
    const float reach = p.halfWidth + r.halfWidth + options.clearance;
    e.lo = p.x - reach;
    e.hi = p.x + reach;
    return e;
}

} // namespace

std::optional<BotSkill> ParseBotSkill(std::string_view text) {
    for (BotSkill skill : {BotSkill::Careless, BotSkill::Average, BotSkill::Skilled})
        if (text == BotSkillName(skill)) return skill;
    return std::nullopt;
}

const char* BotSkillName(BotSkill skill) {
    switch (skill) {
    case BotSkill::Careless: return "careless";
    case BotSkill::Average: return "average";
    case BotSkill::Skilled: return "skilled";
    }
    return "skilled";
}

float PlanLane(const RunnerView& runner, const std::vector<RoadPiece>& pieces, const PlanOptions& options) {
    // [SECTION] What lies ahead, as events in road order
    thread_local Scratch scratch;
    std::vector<RoadPiece>& gates = scratch.gates;
    std::vector<Event>& events = scratch.events;
    gates.clear();
    events.clear();
    for (const RoadPiece& p : pieces) {
        if (p.at + p.halfDepth + runner.halfDepth < runner.at) continue;   // behind the body
        if (p.at - runner.at > options.horizon) continue;
        switch (p.kind) {
        case PieceKind::Gate: gates.push_back(p); break;
        case PieceKind::RewardGate:
            if (options.rewardGates)
                gates.push_back(p);
            else
                events.push_back(ObstacleOf(p, runner, options));
            break;
        case PieceKind::Trap: events.push_back(ObstacleOf(p, runner, options)); break;
        case PieceKind::Gem: {
            Event e{EventKind::Gem, p.at, p.halfDepth};
            e.x = p.x;
            events.push_back(e);
            break;
        }
        }
    }
    std::sort(gates.begin(), gates.end(), [](const RoadPiece& a, const RoadPiece& b) { return a.at < b.at; });
    for (size_t i = 0; i < gates.size();) {
        Event row{EventKind::Row, gates[i].at, gates[i].halfDepth};
        size_t j = i;
        for (; j < gates.size() && gates[j].at - gates[i].at < kRowSpread; ++j)
            row.halfDepth = std::max(row.halfDepth, gates[j].halfDepth);
        row.first = i;
        row.last = j;
        events.push_back(row);
        i = j;
    }
    if (events.empty()) return runner.x;
    // In road order, equal distances in the order they were listed (a stable sort that needs no
    // buffer of its own)
    for (size_t k = 0; k < events.size(); ++k) events[k].order = k;
    std::sort(events.begin(), events.end(),
              [](const Event& a, const Event& b) { return a.at < b.at || (a.at == b.at && a.order < b.order); });

    // [SECTION] Backward: each event's lane given the lane after it (gems are decided below)
    const size_t n = events.size();
    for (size_t k = n; k-- > 0;) {
        Event& e = events[k];
        const float next = k + 1 < n ? events[k + 1].want : runner.x;
        switch (e.kind) {
        case EventKind::Row: e.want = ChooseGate(e, gates, next); break;
        case EventKind::Obstacle: e.want = Dodge(e, next, runner); break;
        case EventKind::Gem: e.want = next; break;
        }
    }

    // [SECTION] Forward: take the gems that are cheap from where the runner will be. Each gem is
    // weighed against the next lane that is not a gem, so a line of gems is taken whole
    float prevX = runner.x, prevAt = runner.at;
    for (size_t k = 0; k < n; ++k) {
        Event& e = events[k];
        if (e.kind != EventKind::Gem) {
            prevX = e.want;
            prevAt = e.at;
            continue;
        }
        size_t after = k + 1;
        while (after < n && events[after].kind == EventKind::Gem) ++after;
        const bool last = after == n;
        const float next = last ? prevX : events[after].want;
        const float nextAt = last ? e.at + options.horizon : events[after].at - events[after].halfDepth;
        const float detour = std::fabs(prevX - e.x) + std::fabs(e.x - next) - std::fabs(prevX - next);
        const bool reachable = std::fabs(e.x - prevX) <= (e.at - prevAt) * runner.lateralPerAlong &&
                               std::fabs(next - e.x) <= (nextAt - e.at) * runner.lateralPerAlong;
        if (detour <= options.gemDetour && reachable) {
            e.want = e.x;
            prevX = e.x;
            prevAt = e.at;
        }
    }
    return std::clamp(events.front().want, runner.left, runner.right);
}

} // namespace velmoro::bot
