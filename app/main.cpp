// velmoro: the desktop player and the headless runner; `velmoro save ...` edits a save store
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <limits>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "game/art/ArtBook.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneDump.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/SystemPreferences.h"
#include "engine/render/FrameStats.h"
#include "engine/render/SdlLocales.h"
#include "engine/render/WindowHost.h"
#include "engine/render/Screenshot.h"
#include "engine/save/SaveStore.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/save/SaveTool.h"
#include "engine/time/Time.h"
#include "game/bot/Bot.h"
#include "game/bot/BotStatsFile.h"
#include "game/core/SaveKeyNames.h"
#include "game/launch/Launch.h"
#include "FrameView.h"
#include "ShotTriggers.h"
#include "CommandLine.h"
#include "Session.h"
#include "Soak.h"

using namespace velmoro;

namespace {

constexpr int kLargeBlock = 256 * 1024;
constexpr int kKeptHeapTop = 4 * 1024 * 1024;

// SIGINT or SIGTERM asks the host to stop at the end of the current frame; the exit is then the
// ordinary one (screenshots, scene dump, summary, store closed)
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) { gStopSignal = signal; }

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

std::string SceneNames() {
    std::string names;
    for (const auto& scene : Runtime::Get().buildOrder()) names += (names.empty() ? "" : ", ") + scene.name;
    return names;
}

// [SECTION] The save tool

int RunSave(const cli::CommandLine& c) {
    const std::filesystem::path dataDir = c.dataDir.empty() ? SaveStore::DefaultDataDir() : std::filesystem::path(c.dataDir);
    if (!c.saveWords.empty() && c.saveWords[0] == "keys") {
        if (c.saveWords.size() != 1 || c.saveNew) {
            std::cerr << "usage: velmoro save keys [--json]\n";
            return 2;
        }
        std::cout << (c.saveJson ? SaveKeys::Table().dump(2) : SaveKeys::TableText()) << "\n";
        return 0;
    }
    std::vector<std::string> args = c.saveWords;
    if (c.saveNew) args.push_back("--new");
    if (c.saveJson) {
        std::cerr << "velmoro: save: --json goes with keys\n";
        return 2;
    }
    return RunSaveTool(args, dataDir, SaveKeys::Names(), std::cout, std::cerr);
}

// [SECTION] A run, step by step

// What a run holds between its steps
struct Run {
    cli::CommandLine c;
    session::Flags sessionFlags;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    std::unique_ptr<WindowHost> window;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<SessionReplay> replay;
    std::unique_ptr<SessionRecorder> recorder;
    std::unique_ptr<ScreenshotRecorder> screenshots;
    std::unique_ptr<ShotTriggers> shotTriggers;
    FrameStats stats{wallStart};
};

// The log, and a recording to play back: -1 to go on, else the exit status
int PrepareRun(Run& r) {
    cli::CommandLine& c = r.c;
    Log::SetLevel(c.logLevel);
    if (!c.logFile.empty() && !Log::SetFile(c.logFile)) return 2;
    r.sessionFlags = session::Flags{&c.launch, c.frames, c.seconds, c.netFlaps};
    if (c.replayFile.empty()) return -1;
    r.replay = std::make_unique<SessionReplay>();
    std::string error;
    if (!r.replay->Load(c.replayFile, error)) {
        std::cerr << "velmoro: --replay: " << error << "\n";
        return 2;
    }
    std::string problem = session::ApplyHeader(r.replay->header(), r.sessionFlags);
    if (problem.empty()) problem = cli::CheckRecordedFlags(c.launch);
    if (!problem.empty()) {
        std::cerr << "velmoro: --replay: " << c.replayFile << " line 1: " << problem << "\n";
        return 2;
    }
    c.frames = r.sessionFlags.frames;
    c.seconds = r.sessionFlags.seconds;
    if (c.dataDir.empty()) c.dataDir = session::TempDataDir().string();
    return -1;
}

// The window or the virtual clock, the store, and the game set up to its first frame
int OpenHost(Run& r) {
    cli::CommandLine& c = r.c;
    game::LaunchOptions& opt = c.launch;
    // Our own handlers, not the window library's (which would turn them into a window close)
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    CatchStopSignals();
    // The store opens on its own thread while the window (or the clock) starts and the content is
    // read: a new store waits on the disk (its file, its log and their folder synced), the window
    // on the GL driver, and neither needs the other
    const std::filesystem::path dataDir = c.dataDir.empty() ? SaveStore::DefaultDataDir() : std::filesystem::path(c.dataDir);
    auto storeOpened = std::async(std::launch::async, [dataDir] { return SaveStore::Default().Open(dataDir); });
    // A window where there is a display (unless told --headless), else the virtual clock
    if (!opt.headless && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))) {
        WindowOptions wo;
        wo.seed = opt.seed;
        wo.interactiveAds = !opt.bot;   // a bot demo lets the viewer policy answer the ads
        r.window = std::make_unique<WindowHost>(wo);
        if (!r.window->ok()) {
            Log::Error("velmoro: no window could be opened; running headless");
            r.window.reset();
        }
    }
    opt.headless = !r.window;
    if (!r.window) r.host = std::make_unique<HeadlessHost>(opt.seed);
    opt.contentLoaded = game::LoadContent();
    if (!storeOpened.get() || !opt.contentLoaded) return 1;
    if (c.fresh) SaveStore::Default().Clear();
    if (r.replay && !session::RestoreStore(r.replay->header())) return 1;
    Reachability::SetForcedOffline(opt.offline);
    soak::StartNetFlaps(r.sessionFlags.netFlaps, opt.seed);
    if (!r.window) soak::StartLongFrames(c.longFrames, opt.seed);
    // The store as the session found it goes into the header, before the game has touched it
    if (!c.recordFile.empty()) {
        r.recorder = std::make_unique<SessionRecorder>();
        if (!r.recorder->Start(c.recordFile, session::Header(r.sessionFlags))) return 1;
    }

    if (!game::Setup(opt)) return 1;
    if (!opt.scene.empty() && SceneManager::BuildIndexOf(opt.scene) < 0) {
        Log::Error("velmoro: --scene \"" + opt.scene + "\" is not a scene of the game; the scenes are " + SceneNames());
        return 2;
    }
    // Names, sizes and sounds now; each picture is painted the first time it is drawn
    art::PaintArtBook(art::ArtDetail::SizesOnly, r.window ? art::SoundMaking::OnAWorker : art::SoundMaking::WhenPlayed);
    if (r.window) r.window->SetAds(std::dynamic_pointer_cast<SimulatedAds>(AdsSdk::Get()));
    // A player who closes every ad has no use for reward gates
    if (game::AdNetwork()) c.bot.rewardGates = game::AdNetwork()->settings().viewer != AdViewer::Close;
    if (opt.bot) {
        // The bot's draws of the generator are counted, so a replay without it draws the same
        SessionRecorder* recorder = r.recorder.get();
        if (recorder) Runtime::Get().AddHook(Runtime::Hook::Render, [recorder] { recorder->BeginOutsideDraws(); });
        bot::Bot::Attach(c.bot);
        if (recorder) Runtime::Get().AddHook(Runtime::Hook::Render, [recorder] { recorder->EndOutsideDraws(); });
    }
    if (c.checkInvariants) soak::StartInvariants(opt.seed);
    if (r.replay) r.replay->Start();
    if (!opt.screenshots.empty()) {
        r.screenshots = std::make_unique<ScreenshotRecorder>(opt.screenshots, game::AdNetwork());
        r.shotTriggers = std::make_unique<ShotTriggers>(*r.screenshots, game::AdNetwork());
    }
    if (!r.window && !r.replay && c.frames < 0 && c.seconds < 0 && opt.stages < 0) c.seconds = 5;
    if (!Runtime::Get().LoadSceneNow(0)) return 1;
    // The start-up scene creates the objects that survive every load; then straight on
    if (!opt.scene.empty()) SceneManager::LoadScene(opt.scene);
    return -1;
}

// Frames until a stop condition, checked between frames so every stop ends a whole frame.
// --seconds counts the game clock: the same in both hosts, and a stage paced the same whatever
// the machine
void Play(Run& r) {
    const cli::CommandLine& c = r.c;
    auto ticks = [&] { return r.window ? r.window->ticks() : r.host->ticks(); };
    auto stop = [&] {
        return gStopSignal != 0 || game::Finished() || soak::Failed() || (c.frames >= 0 && ticks() >= c.frames) ||
               (c.seconds >= 0 && Time::unscaledTime() >= c.seconds);
    };
    if (r.window) {
        if (c.frameStats) r.window->SetFrameStats(&r.stats, CurrentView);
        r.window->Run(stop);
    } else if (r.replay) {
        // To the recorded end, each tick as long as it was. A file cut short (a session killed or
        // crashed) plays on 10 s past its last line, into whatever its last touches led to
        constexpr int64_t kPastLastLine = 600;
        const int64_t end = r.replay->endTick() >= 0 ? r.replay->endTick() : r.replay->lastTick() + kPastLastLine;
        if (r.replay->endTick() < 0)
            Log::Info("velmoro: --replay: the session has no end line; replaying to tick " + std::to_string(end));
        while (!stop() && r.host->ticks() < end) {
            r.host->SetFrameDt(r.replay->DtOf(r.host->ticks() + 1));
            r.host->Step();
        }
    } else {
        const float usual = r.host->frameDt();
        while (!stop()) {
            const auto start = std::chrono::steady_clock::now();
            r.host->SetFrameDt(soak::NextFrameDt(usual));
            r.host->Step();
            if (c.frameStats)
                r.stats.Add(CurrentView(), std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), {});
        }
    }
    if (gStopSignal != 0)
        Log::Info(std::string("velmoro: stopped by ") + (gStopSignal == SIGINT ? "SIGINT" : "SIGTERM") + " after frame " +
                  std::to_string(Time::frameCount()));
}

// The files asked for, the summary, the store closed; the exit status
int Finish(Run& r) {
    const cli::CommandLine& c = r.c;
    int status = gStopSignal != 0 ? 128 + gStopSignal : 0;
    auto failed = [&status] {
        if (status == 0) status = 1;
    };
    if (r.recorder && !r.recorder->Finish()) failed();
    if (c.checkInvariants) soak::LogExit();
    if (soak::Failed() && status == 0) status = 3;
    if (r.screenshots) {
        r.screenshots->Finish();
        if (r.screenshots->failures() > 0) {
            Log::Error("velmoro: " + std::to_string(r.screenshots->failures()) + " screenshots could not be written to " +
                       c.launch.screenshots);
            failed();
        }
    }
    if (!c.dumpScene.empty() && !WriteSceneDump(c.dumpScene)) failed();
    if (!c.statsFile.empty()) {
        std::ofstream out(c.statsFile, std::ios::trunc);
        out << bot::StatsLines(bot::Bot::stats(), c.bot, game::AdNetwork() ? game::AdNetwork()->stats().shown : 0);
        out.close();
        if (!out) {
            Log::Error("velmoro: --stats-file " + c.statsFile + " could not be written");
            failed();
        }
    }
    const std::string summary = game::Summary();   // reads the store: before it closes
    SaveStore::Default().Close();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - r.wallStart).count();
    std::printf("velmoro: %s; frames %lld, game time %.1f s, wall time %.3f s\n", summary.c_str(),
                static_cast<long long>(Time::frameCount()), Time::unscaledTime(), wall);
    if (r.window)
        std::printf("velmoro: window start-up %.0f ms to the first frame, median frame %.2f ms (%s)\n",
                    r.window->firstFrameSeconds() * 1000.0, r.window->MedianFrameMs(), r.window->rendererName().c_str());
    if (c.frameStats)
        for (const std::string& line : r.stats.Lines()) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return status;
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Large blocks (pictures being painted, text surfaces, atlas uploads, synthesised sounds) go
    // straight back to the system when freed. By default the threshold rises to the largest block
    // freed so far, after which such blocks come from the heap and the freed space stays resident
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    // Fixing that threshold also fixes the trim threshold at its default 128 kB: the GL driver's
    // buffers of a frame (about 1 MB of blocks under 256 kB) were given back to the system at the
    // end of each frame and taken again in the next, four brk calls a frame. What is kept free at
    // the heap's top is used again by the next frame, so the peak stays where it was
    mallopt(M_TRIM_THRESHOLD, kKeptHeapTop);
#endif
    SystemPreferences::SetLocaleSource(SdlPreferredLocales);
    Run run;
    if (const int status = cli::Parse(argc, argv, run.c); status >= 0) return status;
    if (run.c.save) return RunSave(run.c);
    if (const int status = PrepareRun(run); status >= 0) return status;
    if (const int status = OpenHost(run); status >= 0) return status;
    Play(run);
    return Finish(run);
}
