#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/bot/Bot.h"
#include "game/bot/Finger.h"
#include "game/bot/RunPlanner.h"
#include "game/run/GameManager.h"

namespace velmoro::bot {

// The run scene's steering: keeps the finger down on an empty part of the screen and slides it
// sideways so the runner follows the lane PlanLane picks. The road's pieces are measured once per
// stage (distance along the path, offset across it); only reward gates, which sweep, are measured
// again each frame. The skill of the options decides how far ahead the plan looks, how often it is
// made again and how many gate rows are misread (drawn from engine Random when the stage is
// measured; a skilled pilot draws nothing). The level meter is sampled along the way for the
// stage's report.
class RunPilot {
public:
    // One frame of steering; lifts the finger when there is nothing to steer (no stage, the track
    // hidden, the runner stopped). The report of a stage is made the frame its runner stops.
    void Steer(Finger& finger, const BotOptions& options);
    // The report of the stage that just ended, once
    std::optional<StageReport> TakeReport();
    // True while a stage's runner is on its way (the bot then keeps its finger on the road)
    bool running() const { return running_; }
    // The stage controller the pilot follows; empty before the first stage
    const Ref<GameManager>& stage() const { return gm_; }
    // Gems picked up in stages that were left before their end (no report), since the last call
    int TakeGemsLeftBehind() { return std::exchange(gemsLeftBehind_, 0); }

    void Reset();

private:
    struct Tracked {
        Ref<GameObject> object;
        Ref<BoxCollider> trigger;
        RoadPiece piece;
    };

    bool Sync(const BotOptions& options);
    void Measure();
    // Some rows of gates are seen wrong: one gate of the row, drawn at random, looks the best
    void Misread(float chance);
    int LevelNow() const;
    void Sample(float at);
    // The distance along the path nearest to p, and p's offset across the road there
    RoadPiece Project(glm::vec3 p) const;
    float MeasureX(const RoadPiece& piece, glm::vec3 p) const;
    // The lane to steer for: the runner's body and sideways reach are looked up only here, on the
    // frames a plan is made
    float Plan(RunnerView runner, const Player& player, const BotOptions& options, float horizon, float gemDetour);
    // The pieces the plan looks at: still there, active, not yet passed and within the horizon;
    // reward gates measured where they stand now. Made only on the frames a plan is made.
    const std::vector<RoadPiece>& Ahead(const RunnerView& runner, float horizon);
    void Report();

    Ref<GameManager> gm_;
    Ref<GameObject> map_;
    std::vector<Tracked> tracked_;
    std::vector<RoadPiece> ahead_;   // reused by every plan
    std::vector<glm::vec3> samples_;   // points of the path every kSampleStep
    int gemsAtStart_ = 0;
    int gemsSeen_ = 0;           // the followed stage's gems when last looked
    bool following_ = false;     // a stage has been followed (its controller may be gone now)
    int gemsLeftBehind_ = 0;
    int levelAtStart_ = 0;
    std::vector<MeterSample> meter_;
    bool keepMeter_ = false;
    float nextSample_ = 0;
    double syncedAt_ = 0;     // real time this stage was first seen
    bool still_ = false;      // this stage is left unsteered
    int planIn_ = 0;          // frames until the lane is planned again
    float plannedX_ = 0;
    bool running_ = false;
    bool reported_ = false;
    std::optional<StageReport> report_;
};

} // namespace velmoro::bot
