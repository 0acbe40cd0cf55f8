#include "Soak.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <malloc.h>
#include <sys/resource.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/save/SaveStore.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "game/bot/Bot.h"
#include "game/core/MergeKeys.h"
#include "game/core/SaveKeyNames.h"
#include "game/core/SaveKeys.h"
#include "game/core/SlotState.h"
#include "game/flow/InternetConnectionChecker.h"
#include "game/launch/Launch.h"
#include "game/merge/FavorabilityManager.h"
#include "game/merge/TokenDataManager.h"
#include "game/run/Final.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"

namespace velmoro::soak {

namespace {

// A stage that runs longer than this (real time, so ads and waits count) is stuck
constexpr double kWatchdogSeconds = 900;
// The time scale may rest at 0 this long with nothing on screen that explains it (a pack's delay,
// a rewarded ad being fetched)
constexpr double kStillSeconds = 60;
constexpr double kShortestDrop = 1, kLongestDrop = 10;
// A runner short of its finish line that has not moved on for this long (game time) holds a stage
// that can never end: no finish, no fail, no timeout. A stage runs in well under a minute, a visit
// to the collection holds the runner for a few seconds
constexpr double kNoProgressSeconds = 120;

// The text of a flag that takes the mean seconds between two `events`, or off
std::string MeanSeconds(const char* flag, const char* events, const std::string& text, double& meanSeconds) {
    meanSeconds = 0;
    if (text.empty() || text == "off") return {};
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(value) || value < 1 || value > 1e6)
        return std::string(flag) + " \"" + text + "\": expected the mean seconds between " + events +
               ", from 1 to 1000000, or off";
    meanSeconds = value;
    return {};
}

// [SECTION] Network flaps

struct Flaps {
    std::mt19937_64 random;
    double meanSeconds = 0;
    double nextChange = 0;
    bool down = false;
};

Flaps& F() {
    static Flaps flaps;
    return flaps;
}

double Draw(double from, double to) { return std::uniform_real_distribution<double>(from, to)(F().random); }

void FlapTick() {
    Flaps& f = F();
    const double now = Time::realtimeSinceStartup();
    if (now < f.nextChange) return;
    f.down = !f.down;
    Reachability::SetForcedOffline(f.down);
    Log::Info(std::string("soak: network ") + (f.down ? "dropped" : "restored") + " at " + std::to_string(now) + " s");
    f.nextChange = now + (f.down ? Draw(kShortestDrop, kLongestDrop) : Draw(0.0, 2 * f.meanSeconds));
}

// [SECTION] Long frames

struct LongFrames {
    std::mt19937_64 random;
    double meanSeconds = 0;
};

LongFrames& L() {
    static LongFrames frames;
    return frames;
}

// [SECTION] Invariants

struct Checks {
    uint64_t seed = 1;
    bool failed = false;
    int lastStageNum = -1;
    int stagesSeen = 0;
    long long gemsAtStart = 0;
    double stageStart = 0;
    double stillSince = -1;
    // The run followed for progress: its controller, finish line, and where and since when (game
    // time) its runner last stood
    Ref<GameManager> runStage;
    Ref<Final> runLine;
    float runAt = 0;
    double runSince = 0;
};

Checks& C() {
    static Checks checks;
    return checks;
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Fail(const std::string& what) {
    Checks& c = C();
    if (c.failed) return;
    c.failed = true;
    Log::Error("invariant: seed " + std::to_string(c.seed) + ", stage " + std::to_string(c.lastStageNum) + ": " + what);
}

// The first negative integer inside a stored value, as "key: value"; empty when there is none
std::string NegativeIn(const std::string& key, const nlohmann::json& value) {
    std::vector<const nlohmann::json*> todo{&value};
    while (!todo.empty()) {
        const nlohmann::json* v = todo.back();
        todo.pop_back();
        if (v->is_number_integer() && v->get<long long>() < 0) return key + " holds " + v->dump();
        if (v->is_structured())
            for (const auto& item : *v) todo.push_back(&item);
    }
    return {};
}

// [SECTION] The store as the game reads it

// The value the game's own load of `key` hands it: nothing when absent; the type's default when
// the stored value does not decode as T (the game then plays on from the default)
template <class T>
std::optional<T> GameView(const std::string& key) {
    const auto raw = SaveStore::Default().LoadRaw(key);
    if (!raw) return SaveStore::Default().Exists(key) ? std::optional<T>(T{}) : std::nullopt;
    T value{};
    if (!SaveType<T>::Decode((*raw)["t"].get<std::string>(), (*raw)["v"], value)) return T{};
    return value;
}

// A ranged number as the game loads it: held inside its key's range; `fallback` when absent
int GameInt(const SaveKey<int>& key, int fallback) {
    const auto value = GameView<int>(key.name);
    if (!value) return fallback;
    return static_cast<int>(std::clamp<double>(*value, key.low, key.high));
}

// A count the game stores without a range, as it reads it: negative is a fault of the game
std::string NegativeCount(const SaveKey<int>& key) {
    const auto value = GameView<int>(key.name);
    return value && *value < 0 ? std::string(key.name) + " holds " + std::to_string(*value) : std::string();
}

std::string NegativeCounts(const SaveKey<std::vector<int>>& key) {
    const auto values = GameView<std::vector<int>>(key.name);
    return values ? NegativeIn(key.name, nlohmann::json(*values)) : std::string();
}

template <class Record>
std::string NegativeInRecords(const SaveKey<std::vector<Record>>& key) {
    const auto records = GameView<std::vector<Record>>(key.name);
    return records ? NegativeIn(key.name, SaveType<std::vector<Record>>::Encode(*records)) : std::string();
}

// The game's keys that hold counts no load mends, each judged by its own decoder. The other keys
// of the game are read through a range or a mending load (StageNum, gems, the card records'
// levels, a pending replay) or hold no count (flags, the consent decision, floats): whatever they
// hold, the game handles it
const std::vector<std::string (*)()>& CountChecks() {
    static const std::vector<std::string (*)()> checks = {
        [] { return NegativeCount(SaveKeys::currentCharNo); },
        [] { return NegativeCounts(SaveKeys::favorGradetList); },
        [] { return NegativeCounts(SaveKeys::slotStateList); },
        [] { return NegativeInRecords(SaveKeys::slotstates); },
        [] { return NegativeInRecords(SaveKeys::CardDBs); },
        [] { return NegativeInRecords(SaveKeys::OpponentCardDBs); },
    };
    return checks;
}

void CheckStore() {
    for (const auto check : CountChecks())
        if (const std::string negative = check(); !negative.empty()) return Fail("a count went negative: " + negative);
    // Keys the game does not know are not read by it: any negative integer in them is suspect
    const auto known = SaveKeys::Names();
    for (const auto& key : SaveStore::Default().Keys()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        auto raw = SaveStore::Default().LoadRaw(key);
        if (!raw) continue;
        const std::string negative = NegativeIn(key, (*raw)["v"]);
        if (!negative.empty()) return Fail("a count went negative: " + negative);
    }
    if (!bot::Bot::attached()) return;
    const auto& stats = bot::Bot::stats();
    long long expected = C().gemsAtStart;
    for (const auto& stage : stats.stages) expected += stage.gemsTaken;
    for (const auto& visit : stats.mergeVisits) expected -= visit.gemsSpent;
    expected += stats.gemsLeftBehind;   // stages left for a replay keep what they picked up
    const int gems = GameInt(SaveKeys::gems, 0);
    if (gems != expected)
        Fail("gems " + std::to_string(gems) + " stored, but " + std::to_string(expected) + " = " +
             std::to_string(C().gemsAtStart) + " at start + picked up - spent");
}

// [SECTION] The merge economy

// What the merge scene held at the end of the last frame it ran
struct MergeLedger {
    bool seen = false;
    int gems = 0;
    int units = 0;   // every board's tokens in level 1 tokens (a level l token is 2^(l-1) of them)
    std::vector<float> favor;
};

MergeLedger& Ledger() {
    static MergeLedger ledger;
    return ledger;
}

int BoardUnits(const FavorabilityManager& m) {
    int units = 0;
    for (const auto& board : m.slotstatesList)
        for (int level : board.slotStates)
            if (level > 0 && level < 31) units += 1 << (level - 1);
    return units;
}

std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// One frame holds at most one player action, so the change since the last frame must be one of:
// a purchase (its price spent, one level 1 token more), a merge or a move (nothing changes here),
// or a feed (one token's worth gone from the board, its value added to the shown character)
void CheckMergeEconomy() {
    MergeLedger& last = Ledger();
    auto m = FavorabilityManager::Instance();
    if (!m) {
        last.seen = false;
        return;
    }
    MergeLedger now{true, m->gems, BoardUnits(*m), m->favorabilityList};
    if (!last.seen || last.favor.size() != now.favor.size()) {
        last = now;
        return;
    }
    const int price = TokenDataManager::Instance()->Price();
    const int spent = last.gems - now.gems;
    const int bought = price > 0 ? spent / price : 0;
    const int fed = bought - (now.units - last.units);   // level 1 tokens' worth that left the boards
    float gained = 0;
    for (size_t c = 0; c < now.favor.size(); ++c) {
        const float change = now.favor[c] - last.favor[c];
        gained += change;
        if (change != 0 && static_cast<int>(c) != m->currentCharNo)
            return Fail("merge: character " + std::to_string(c) + "'s affection changed by " + Num(change) + " while " +
                        std::to_string(m->currentCharNo) + " was shown");
    }
    last = now;
    if (spent < 0 || (price > 0 && spent % price != 0))
        return Fail("merge: gems went from " + std::to_string(now.gems + spent) + " to " + std::to_string(now.gems) +
                    ", not a whole number of purchases");
    if (fed < 0)
        return Fail("merge: " + std::to_string(-fed + bought) + " level 1 tokens' worth came onto the boards, but " +
                    std::to_string(bought) + " were paid for");
    if (fed == 0) {
        if (gained != 0) return Fail("merge: affection rose by " + Num(gained) + " with no token fed");
        return;
    }
    if (gained == 0 && bought > 0) return Fail("merge: " + std::to_string(spent) + " gems spent, but no token came onto a board");
    // A feed: one token of some level left, and the character gained that level's value
    for (int level = 1; level < 31; ++level)
        if (auto data = TokenDataManager::Instance()->GetTokenData(level); data && (1 << (level - 1)) == fed)
            if (std::fabs(static_cast<float>(data->favorValue) - gained) < 1e-3f) return;
    Fail("merge: " + std::to_string(fed) + " level 1 tokens' worth left the boards, but affection rose by " + Num(gained));
}

// What the process holds besides the peak: the heap in use and the runtime's objects, so a growth
// can be told apart from the store's files mapped in
std::string Holdings() {
    std::string s = ", objects " + std::to_string(Runtime::Get().objects().size());
#ifdef __GLIBC__
    s += ", heap in use " + std::to_string(mallinfo2().uordblks / 1024) + " kB";
#endif
    return s;
}

void ReportRss(int stages) {
    if (stages == 10 || stages == 100 || stages == 500 || stages == 1000)
        Log::Info("soak: peak RSS " + std::to_string(PeakRssKb()) + " kB after " + std::to_string(stages) + " stages" +
                  Holdings());
}

std::string OneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

void CheckRunProgress() {
    Checks& c = C();
    auto gm = GameManager::Instance();
    if (!gm || !gm->player || !gm->player->follower || !gm->CurrentMap) {
        c.runStage = {};
        return;
    }
    const SplineFollower& follower = *gm->player->follower;
    const double now = Time::time();
    if (!(gm == c.runStage)) {
        c.runStage = gm;
        c.runLine = gm->CurrentMap->GetComponentInChildren<Final>(true);
        c.runAt = follower.distance();
        c.runSince = now;
        return;
    }
    // The card pack's screen hides the track (and holds the runner) while it is up
    const bool finished = c.runLine && c.runLine->finished();
    if (follower.distance() != c.runAt || !gm->CurrentMap->activeInHierarchy() || finished) {
        c.runAt = follower.distance();
        c.runSince = now;
        return;
    }
    if (now - c.runSince <= kNoProgressSeconds) return;
    const Player& runner = *gm->player;
    auto onOff = [](bool on) { return on ? "on" : "off"; };
    Fail("the stage makes no progress: its runner has stood at " + OneDecimal(c.runAt) + " of " +
         OneDecimal(follower.spline ? follower.spline->length() : 0.0) + " along its road for " +
         std::to_string(static_cast<int>(kNoProgressSeconds)) + " s of game time, short of the finish line at " +
         (c.runLine ? OneDecimal(c.runLine->lineDistance) : std::string("?")) + " (follow " + onOff(follower.follow) +
         ", at the end " + (follower.reachedEnd() ? "yes" : "no") + ", IsStart " + onOff(runner.IsStart) +
         ", IsStuck " + onOff(runner.IsStuck) + ", offset " + OneDecimal(follower.motionOffset.x) + ")");
}

void CheckFrame() {
    Checks& c = C();
    if (c.failed) return;
    CheckMergeEconomy();
    if (c.failed) return;
    const double now = Time::realtimeSinceStartup();
    const int stageNum = GameInt(SaveKeys::StageNum, -1);
    if (stageNum != c.lastStageNum) {
        if (stageNum < c.lastStageNum)
            return Fail("\"StageNum\" went back from " + std::to_string(c.lastStageNum) + " to " + std::to_string(stageNum));
        if (c.lastStageNum >= 0) ReportRss(++c.stagesSeen);
        c.lastStageNum = stageNum;
        c.stageStart = now;
        CheckStore();
        if (c.failed) return;
    }
    if (now - c.stageStart > kWatchdogSeconds)
        return Fail("the stage has not ended after " + std::to_string(static_cast<int>(kWatchdogSeconds)) +
                    " s (scene " + SceneManager::GetActiveScene().name + ")");
    CheckRunProgress();
    if (c.failed) return;

    // While the app is paused (an ad on screen) no frame runs; so here only the alert explains a 0
    auto checker = InternetConnectionChecker::Instance();
    const bool alertUp = checker && checker->ConnectionAlert && checker->ConnectionAlert->activeInHierarchy();
    const bool adUp = game::AdNetwork() && game::AdNetwork()->screen().showing;
    if (Time::timeScale() > 0 || alertUp || adUp) {
        c.stillSince = -1;
    } else if (c.stillSince < 0) {
        c.stillSince = now;
    } else if (now - c.stillSince > kStillSeconds) {
        Fail("the time scale has been 0 for " + std::to_string(static_cast<int>(kStillSeconds)) +
             " s with no connection alert or ad on screen (scene " + SceneManager::GetActiveScene().name + ")");
    }
}

} // namespace

std::string CheckNetFlaps(const std::string& text, double& meanSeconds) {
    return MeanSeconds("--net-flaps", "drops", text, meanSeconds);
}

std::string CheckLongFrames(const std::string& text, double& meanSeconds) {
    return MeanSeconds("--long-frames", "long frames", text, meanSeconds);
}

void StartLongFrames(double meanSeconds, uint64_t seed) {
    LongFrames& f = L();
    f.meanSeconds = meanSeconds;
    f.random.seed(seed ^ 0x6c6f6e672d667261ULL);
}

float NextFrameDt(float usual) {
    LongFrames& f = L();
    if (f.meanSeconds <= 0) return usual;
    const bool stall = std::uniform_real_distribution<double>(0.0, 1.0)(f.random) < usual / f.meanSeconds;
    return stall ? Time::kMaxDelta : usual;
}

void StartNetFlaps(double meanSeconds, uint64_t seed) {
    if (meanSeconds <= 0) return;
    Runtime::Get().AddHookOnce(Runtime::Hook::FrameStart, FlapTick);
    Runtime::Get().AddHookOnce(Runtime::Hook::Paused, FlapTick);
    Flaps& f = F();
    f.random.seed(seed ^ 0x6e65742d666c6170ULL);
    f.meanSeconds = meanSeconds;
    f.down = Reachability::forcedOffline();
    f.nextChange = Time::realtimeSinceStartup() + Draw(0.0, 2 * meanSeconds);
}

void StartInvariants(uint64_t seed) {
    Runtime::Get().AddHookOnce(Runtime::Hook::Render, CheckFrame);
    Checks& c = C();
    c = Checks{};
    c.seed = seed;
    c.gemsAtStart = GameInt(SaveKeys::gems, 0);
    c.lastStageNum = GameInt(SaveKeys::StageNum, -1);
    c.stageStart = Time::realtimeSinceStartup();
}

bool Failed() { return C().failed; }

int StagesSeen() { return C().stagesSeen; }

void LogExit() {
    Log::Info("soak: peak RSS " + std::to_string(PeakRssKb()) + " kB at exit after " + std::to_string(C().stagesSeen) +
              " stages" + Holdings());
}

} // namespace velmoro::soak
