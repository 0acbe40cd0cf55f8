#include "game/bot/RunPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/input/Screen.h"
#include "engine/platform/Log.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "game/run/Gate.h"
#include "game/run/Gem.h"
#include "game/run/Trap.h"

namespace velmoro::bot {

namespace {

// The path is sampled this often (world units) to find where a piece stands along it
constexpr float kSampleStep = 2.0f;
// Closer than this to the planned lane, the finger rests
constexpr float kDeadband = 0.2f;
// Share of the remaining distance the finger asks for in one step: a frame may hold two physics
// steps, which then both apply the same movement
constexpr float kGain = 0.6f;
// The sideways speed the plan counts on, as a share of what the finger can do
constexpr float kLateralMargin = 0.5f;
// Where the finger goes down: the middle band of the screen, which the heads-up display leaves free
constexpr float kPressHeights[] = {0.4f, 0.5f, 0.3f, 0.6f};
// Sideways distance (world units) beyond which the finger goes down off centre, with room to slide
constexpr float kLongSlide = 15.0f;

// How each skill plays the road
struct SkillTuning {
    float horizon;        // how far ahead it sees
    int reactionFrames;   // frames between two plans of the lane
    float missChance;     // chance a row of gates is misread
    float gemDetour;      // sideways travel a gem is worth
    float stillChance;    // chance a stage is left unsteered
};

SkillTuning TuningOf(BotSkill skill) {
    switch (skill) {
    case BotSkill::Careless: return {90.0f, 30, 0.5f, 0.0f, 0.5f};
    case BotSkill::Average: return {200.0f, 12, 0.25f, 12.0f, 0.0f};
    case BotSkill::Skilled: break;
    }
    const PlanOptions plan;
    return {plan.horizon, 1, 0.0f, plan.gemDetour, 0.0f};
}

int TrackIndex(const std::string& name) {
    const size_t digits = name.find_first_of("0123456789");
    return digits == std::string::npos ? -1 : std::atoi(name.c_str() + digits);
}

glm::vec3 TriggerCentre(const BoxCollider& box) { return box.transform().TransformPoint(box.center); }

glm::vec3 HalfSize(const BoxCollider& box) { return 0.5f * box.size * box.transform().lossyScale(); }

} // namespace

void RunPilot::Reset() {
    gm_ = {};
    map_ = {};
    tracked_.clear();
    samples_.clear();
    meter_.clear();
    still_ = false;
    planIn_ = 0;
    running_ = false;
    reported_ = false;
    report_.reset();
    following_ = false;
    gemsLeftBehind_ = 0;
}

bool RunPilot::Sync(const BotOptions& options) {
    auto gm = GameManager::Instance();
    if (!gm || !gm->player || !gm->spline || !gm->CurrentMap || !gm->player->follower) return false;
    if (gm == gm_ && gm->CurrentMap == map_) {
        gemsSeen_ = gm->gems;
        return true;
    }
    // The stage followed so far was left before its end: its gems are kept all the same
    if (following_ && !reported_ && gemsSeen_ != gemsAtStart_) {
        Log::Info("bot: a stage left before its end kept " + std::to_string(gemsSeen_ - gemsAtStart_) + " gems");
        gemsLeftBehind_ += gemsSeen_ - gemsAtStart_;
    }
    following_ = true;
    gemsSeen_ = gm->gems;
    gm_ = gm;
    map_ = gm->CurrentMap;
    gemsAtStart_ = gm->gems;
    keepMeter_ = options.meterSamples;
    levelAtStart_ = LevelNow();
    meter_.clear();
    nextSample_ = 0;
    planIn_ = 0;
    syncedAt_ = Time::unscaledTime();
    reported_ = false;
    Measure();
    const SkillTuning tuning = TuningOf(options.skill);
    still_ = tuning.stillChance > 0 && Random::Unit() < tuning.stillChance;
    if (tuning.missChance > 0) Misread(tuning.missChance);
    return true;
}

RoadPiece RunPilot::Project(glm::vec3 p) const {
    const SplinePath& path = *gm_->spline;
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < samples_.size(); ++i) {
        const glm::vec3 d = samples_[i] - p;
        const float d2 = glm::dot(d, d);
        if (d2 < bestDistance) {
            bestDistance = d2;
            best = i;
        }
    }
    RoadPiece piece;
    float at = static_cast<float>(best) * kSampleStep;
    // The samples are close enough that two steps along the tangent land on the piece's distance
    for (int k = 0; k < 2; ++k) {
        const SplineSample s = path.Evaluate(at);
        at = std::clamp(at + glm::dot(p - s.position, s.forward), 0.0f, path.length());
    }
    piece.at = at;
    piece.x = MeasureX(piece, p);
    return piece;
}

float RunPilot::MeasureX(const RoadPiece& piece, glm::vec3 p) const {
    const SplineSample s = gm_->spline->Evaluate(piece.at);
    return glm::dot(p - s.position, s.right);
}

int RunPilot::LevelNow() const {
    const auto& records = gm_->cardManager ? gm_->cardManager->cardDBs : std::vector<CardDB>{};
    return gm_->imageNum >= 0 && gm_->imageNum < static_cast<int>(records.size())
               ? records[static_cast<size_t>(gm_->imageNum)].currentCardLevel
               : 0;
}

void RunPilot::Sample(float at) {
    if (keepMeter_) meter_.push_back({at, LevelNow(), gm_->gemCount});
    nextSample_ = (std::floor(at / kMeterSampleStep) + 1.0f) * kMeterSampleStep;
}

void RunPilot::Misread(float chance) {
    std::vector<Tracked*> gates;
    for (Tracked& t : tracked_)
        if (t.piece.kind == PieceKind::Gate) gates.push_back(&t);
    std::sort(gates.begin(), gates.end(), [](const Tracked* a, const Tracked* b) { return a->piece.at < b->piece.at; });
    for (size_t i = 0; i < gates.size();) {
        size_t j = i;
        int best = std::numeric_limits<int>::min();
        for (; j < gates.size() && gates[j]->piece.at - gates[i]->piece.at < kRowSpread; ++j)
            best = std::max(best, gates[j]->piece.value);
        if (Random::Unit() < chance) {
            const int pick = Random::Range(static_cast<int>(i), static_cast<int>(j));
            gates[static_cast<size_t>(pick)]->piece.value = best + 1;
        }
        i = j;
    }
}

void RunPilot::Measure() {
    tracked_.clear();
    samples_.clear();
    const SplinePath& path = *gm_->spline;
    for (float d = 0; d <= path.length(); d += kSampleStep) samples_.push_back(path.EvaluatePosition(d));
    if (samples_.empty()) return;

    auto add = [this](GameObject& object, PieceKind kind, int value) {
        auto box = object.GetComponent<BoxCollider>();
        if (!box) return;
        RoadPiece piece = Project(TriggerCentre(*box));
        const glm::vec3 half = HalfSize(*box);
        piece.kind = kind;
        piece.halfWidth = half.x;
        piece.halfDepth = half.z;
        piece.value = value;
        tracked_.push_back({Ref<GameObject>(object), box, piece});
    };
    for (const auto& gate : FindObjectsOfType<Gate>()) {
        if (gate->isReward)
            add(gate->gameObject(), PieceKind::RewardGate, 0);
        else
            add(gate->gameObject(), PieceKind::Gate, gate->isPositive ? gate->textPoint : -gate->textPoint);
    }
    for (const auto& trap : FindObjectsOfType<Trap>()) add(trap->gameObject(), PieceKind::Trap, 0);
    for (const auto& gem : FindObjectsOfType<Gem>()) add(gem->gameObject(), PieceKind::Gem, 0);
}

const std::vector<RoadPiece>& RunPilot::Ahead(const RunnerView& runner, float horizon) {
    ahead_.clear();
    for (const Tracked& t : tracked_) {
        const RoadPiece& piece = t.piece;
        // What the plan would pass over: behind the body, or beyond what it sees
        if (piece.at + piece.halfDepth + runner.halfDepth < runner.at || piece.at - runner.at > horizon) continue;
        if (!t.object || !t.trigger || !t.trigger->isActiveAndEnabled()) continue;
        ahead_.push_back(piece);
        if (piece.kind == PieceKind::RewardGate) ahead_.back().x = MeasureX(piece, TriggerCentre(*t.trigger));
    }
    return ahead_;
}

void RunPilot::Report() {
    if (reported_ || !gm_ || !gm_->cardManager) return;
    reported_ = true;
    StageReport r;
    r.stageNum = gm_->StageNum;
    r.character = gm_->imageNum;
    r.track = TrackIndex(map_ ? map_->name : "");
    r.level = LevelNow();
    r.gemsTaken = gm_->gems - gemsAtStart_;
    r.startLevel = levelAtStart_;
    if (gm_->player && gm_->player->follower) Sample(gm_->player->follower->distance());
    r.meter = std::move(meter_);
    meter_.clear();
    Log::Info("bot: stage " + std::to_string(r.stageNum) + " ran track " + std::to_string(r.track) + " to level " +
              std::to_string(r.level) + " with " + std::to_string(r.gemsTaken) + " gems");
    report_ = std::move(r);
}

std::optional<StageReport> RunPilot::TakeReport() {
    auto r = report_;
    report_.reset();
    return r;
}

float RunPilot::Plan(RunnerView runner, const Player& player, const BotOptions& options, float horizon, float gemDetour) {
    if (auto body = player.GetComponentInChildren<BoxCollider>()) {
        const glm::vec3 half = HalfSize(*body);
        runner.halfWidth = half.x;
        runner.halfDepth = half.z;
    }
    const float forward = std::max(player.follower->followSpeed, 1.0f);
    runner.lateralPerAlong = options.maxDragPixels * player.touchSpeed / forward * kLateralMargin;
    PlanOptions plan;
    plan.rewardGates = options.rewardGates;
    plan.horizon = horizon;
    plan.gemDetour = gemDetour;
    return PlanLane(runner, Ahead(runner, plan.horizon), plan);
}

void RunPilot::Steer(Finger& finger, const BotOptions& options) {
    running_ = false;
    if (!Sync(options)) {
        finger.Release();
        return;
    }
    Player& player = *gm_->player;
    SplineFollower& follower = *player.follower;
    if (!player.IsStart || !follower.follow || follower.reachedEnd()) {
        Report();
        finger.Release();
        return;
    }
    if (!map_ || !map_->activeInHierarchy() || !player.gameObject().activeInHierarchy()) {
        finger.Release();
        return;
    }
    running_ = true;
    if (follower.distance() >= nextSample_) Sample(follower.distance());

    RunnerView runner;
    runner.at = follower.distance();
    runner.x = follower.motionOffset.x;
    if (player.left < player.right) {
        runner.left = player.left;
        runner.right = player.right;
    }
    const SkillTuning tuning = TuningOf(options.skill);
    if (--planIn_ <= 0) {
        plannedX_ = still_ ? runner.x : Plan(runner, player, options, tuning.horizon, tuning.gemDetour);
        planIn_ = tuning.reactionFrames;
    }
    const float error = plannedX_ - runner.x;

    if (!finger.down()) {
        if (gm_->StageNum == 0 && Time::unscaledTime() - syncedAt_ < options.firstDragDelay) return;
        // Down in the middle, or toward the far side when a long slide is coming
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        const float side = error > 0 ? 0.2f : 0.8f;
        const float columns[] = {std::fabs(error) > kLongSlide ? side : 0.5f, 0.5f, side};
        for (float column : columns)
            for (float row : kPressHeights)
                if (finger.Press({column * w, row * h})) return;
        return;
    }
    if (std::fabs(error) < kDeadband || Time::timeScale() == 0.0f) return;
    const float perPixel = Time::fixedDeltaTime() * player.touchSpeed;
    const float pixels = std::clamp(kGain * error / perPixel, -options.maxDragPixels, options.maxDragPixels);
    // At the screen's edge the finger lifts and goes down again where there is room
    if (!finger.MoveBy(pixels)) finger.Release();
}

} // namespace velmoro::bot
