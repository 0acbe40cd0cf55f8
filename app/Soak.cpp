#include "Soak.h"

#include <cerrno>
#include <cmath>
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
#include "game/flow/InternetConnectionChecker.h"
#include "game/launch/Launch.h"

namespace velmoro::soak {

namespace {

// A stage that runs longer than this (real time, so ads and waits count) is stuck
constexpr double kWatchdogSeconds = 900;
// The time scale may rest at 0 this long with nothing on screen that explains it (a pack's delay,
// a rewarded ad being fetched)
constexpr double kStillSeconds = 60;
constexpr double kShortestDrop = 1, kLongestDrop = 10;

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

// [SECTION] Invariants

struct Checks {
    uint64_t seed = 1;
    bool failed = false;
    int lastStageNum = -1;
    int stagesSeen = 0;
    long long gemsAtStart = 0;
    double stageStart = 0;
    double stillSince = -1;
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

int StoredInt(const char* key, int fallback) {
    auto raw = SaveStore::Default().LoadRaw(key);
    if (!raw || !(*raw)["v"].is_number_integer()) return fallback;
    return (*raw)["v"].get<int>();
}

void CheckStore() {
    for (const auto& key : SaveStore::Default().Keys()) {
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
    const int gems = StoredInt("gems", 0);
    if (gems != expected)
        Fail("gems " + std::to_string(gems) + " stored, but " + std::to_string(expected) + " = " +
             std::to_string(C().gemsAtStart) + " at start + picked up - spent");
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

void CheckFrame() {
    Checks& c = C();
    if (c.failed) return;
    const double now = Time::realtimeSinceStartup();
    const int stageNum = StoredInt("StageNum", -1);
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

bool ParseNetFlaps(const std::string& text, double& meanSeconds) {
    meanSeconds = 0;
    if (text.empty() || text == "off") return true;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(value) || value < 1 || value > 1e6) {
        Log::Error("velmoro: --net-flaps \"" + text + "\": expected the mean seconds between drops, from 1 to 1000000, or off");
        return false;
    }
    meanSeconds = value;
    return true;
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
    c.gemsAtStart = StoredInt("gems", 0);
    c.lastStageNum = StoredInt("StageNum", -1);
    c.stageStart = Time::realtimeSinceStartup();
}

bool Failed() { return C().failed; }

int StagesSeen() { return C().stagesSeen; }

void LogExit() {
    Log::Info("soak: peak RSS " + std::to_string(PeakRssKb()) + " kB at exit after " + std::to_string(C().stagesSeen) +
              " stages" + Holdings());
}

} // namespace velmoro::soak
