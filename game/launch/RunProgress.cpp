#include "game/launch/RunProgress.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Screenshot.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "game/core/SaveKeys.h"
#include "game/run/GameManager.h"
#include "game/run/UIManager.h"
#include "game/trade/TradeManager.h"

namespace velmoro::game {

namespace {

using Clock = std::chrono::steady_clock;

// Frames between two looks at the store while a runner is on its way
constexpr int64_t kRunningLook = 30;

struct Progress {
    bool started = false;
    int target = -1;
    Clock::time_point launched;
    double startup = -1;
    int lastStageNum = -1;   // as last read from the store; -1 while absent
    int completed = 0;
    int trades = 0;
    Ref<TradeManager> countedTrade;
    // The stage under way: when its first run-scene frame came, and what the runner has made of it
    double stageGameStart = -1;
    Clock::time_point stageWallStart;
    int track = -1;
    int level = 0;
    bool resultUp = false;
    // The track's number is read from its map's name when the name changes
    std::string trackName;
    int trackOfName = -1;
    // The store's commit count when the stage number was last read: it is read again only after
    // a write
    uint64_t lookedAtCommits = UINT64_MAX;
};

Progress& P() {
    static Progress progress;
    return progress;
}

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

int TrackOf(Progress& p, const GameManager& gm) {
    if (!gm.CurrentMap) return -1;
    const std::string& name = gm.CurrentMap->name;
    if (name != p.trackName) {
        p.trackName = name;
        const size_t digits = name.find_first_of("0123456789");
        p.trackOfName = digits == std::string::npos ? -1 : std::atoi(name.c_str() + digits);
    }
    return p.trackOfName;
}

int CardsOwned() {
    int cards = 0;
    for (const auto& r : SaveKeys::CardDBs.LoadOr({}))
        for (int n : r.currentCardAmount) cards += n;
    for (const auto& r : SaveKeys::OpponentCardDBs.LoadOr({}))
        for (int n : r.currentCardAmount) cards += n;
    return cards;
}

void StageDone(Progress& p, int stageNum) {
    ++p.completed;
    const double game = p.stageGameStart >= 0 ? Time::unscaledTime() - p.stageGameStart : 0.0;
    const double wall = p.stageGameStart >= 0 ? Since(p.stageWallStart) : 0.0;
    std::printf("velmoro: stage %d done (track %d, level %d): gems %d, cards %d; %.1f s of game time in %.3f s (%.0fx)\n",
                stageNum, p.track, p.level, SaveKeys::gems.LoadOr(0), CardsOwned(), game, wall,
                wall > 0 ? game / wall : 0.0);
    std::fflush(stdout);
    p.stageGameStart = -1;
}

void Look() {
    Progress& p = P();
    if (!p.started) return;
    const std::string scene = SceneManager::GetActiveScene().name;
    if (scene == "TradeScene") {
        auto trade = TradeManager::Instance();
        if (trade && trade->endOfTradeStarted() && !(p.countedTrade == trade)) {
            p.countedTrade = trade;
            ++p.trades;
        }
        return;
    }
    if (scene != "GameScene") return;
    if (p.startup < 0) p.startup = Since(p.launched);
    if (p.stageGameStart < 0) {
        p.stageGameStart = Time::unscaledTime();
        p.stageWallStart = Clock::now();
    }
    bool running = false;
    // The stage's end in pictures: its result panel, the frame it comes up
    auto ui = UIManager::Instance();
    const bool resultUp = ui && ((ui->EngindUI && ui->EngindUI->activeInHierarchy()) ||
                                 (ui->EndingUITwo && ui->EndingUITwo->activeInHierarchy()));
    if (resultUp && !p.resultUp)
        if (auto* shots = ScreenshotRecorder::Active()) shots->Capture("stage-" + std::to_string(p.lastStageNum + 1));
    p.resultUp = resultUp;
    if (auto gm = GameManager::Instance()) {
        p.track = TrackOf(p, *gm);
        if (gm->cardManager && gm->imageNum >= 0 && gm->imageNum < static_cast<int>(gm->cardManager->cardDBs.size()))
            p.level = gm->cardManager->cardDBs[static_cast<size_t>(gm->imageNum)].currentCardLevel;
        running = gm->player && gm->player->IsStart && gm->player->follower && gm->player->follower->follow &&
                  !gm->player->follower->reachedEnd();
    }
    // The stage number moves on only from the stage's result (Continue, or a reward), after the
    // runner has stopped; while it runs the store is looked at twice a second, in case
    if (running && Time::frameCount() % kRunningLook != 0) return;
    const uint64_t commits = SaveStore::Default().Commits();
    if (commits == p.lookedAtCommits) return;
    p.lookedAtCommits = commits;
    // A first run writes 0
    if (!SaveKeys::StageNum.Exists()) return;
    const int stageNum = SaveKeys::StageNum.Load();
    if (p.lastStageNum >= 0 && stageNum > p.lastStageNum) StageDone(p, stageNum);
    p.lastStageNum = stageNum;
}

} // namespace

void RunProgress::Start(const LaunchOptions& options) {
    Runtime::Get().AddHookOnce(Runtime::Hook::Render, Look);
    Progress& p = P();
    p = Progress{};
    p.started = true;
    p.target = options.stages;
    p.launched = options.launched;
    p.lastStageNum = SaveKeys::StageNum.LoadOr(-1);
}

int RunProgress::stagesCompleted() { return P().completed; }

bool RunProgress::reached() { return P().target >= 0 && P().completed >= P().target; }

int RunProgress::tradesAgreed() { return P().trades; }

double RunProgress::startupSeconds() { return P().startup; }

std::string RunProgress::Summary() {
    const Progress& p = P();
    std::string s = "stages " + std::to_string(p.completed) + ", gems " + std::to_string(SaveKeys::gems.LoadOr(0)) +
                    ", cards " + std::to_string(CardsOwned()) + ", trades " + std::to_string(p.trades);
    if (p.startup >= 0) {
        char text[48];
        std::snprintf(text, sizeof text, ", start-up %.0f ms", p.startup * 1000.0);
        s += text;
    }
    return s;
}

} // namespace velmoro::game
