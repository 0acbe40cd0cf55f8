// velmoro: the desktop player and the headless runner; `velmoro save ...` edits a save store
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "game/art/ArtBook.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneDump.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/render/FrameStats.h"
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
#include "Session.h"
#include "Soak.h"

using namespace velmoro;

namespace {

// The longest --seconds taken: beyond it a run is a typo, not a plan (11.5 days)
constexpr double kMaxSeconds = 1e6;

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

// A count flag: a whole number of 0 or more that fits `max`; else an error line
bool ParseCount(const std::string& flag, const std::string& text, long long max, long long& out) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < 0 || value > max) {
        std::cerr << "velmoro: " << flag << " \"" << text << "\": expected a whole number from 0 to " << max << "\n";
        return false;
    }
    out = value;
    return true;
}

bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > kMaxSeconds) {
        std::cerr << "velmoro: --seconds \"" << text << "\": expected a number of seconds from 0 to "
                  << static_cast<long long>(kMaxSeconds) << "\n";
        return false;
    }
    out = value;
    return true;
}

std::string SceneNames() {
    std::string names;
    for (const auto& scene : Runtime::Get().buildOrder()) names += (names.empty() ? "" : ", ") + scene.name;
    return names;
}

int RunSave(int argc, char** argv) {
    std::vector<std::string> args;
    std::string dataDir;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data-dir" && i + 1 < argc)
            dataDir = argv[++i];
        else if (a.rfind("--data-dir=", 0) == 0)
            dataDir = a.substr(11);
        else
            args.push_back(a);
    }
    return RunSaveTool(args, dataDir.empty() ? SaveStore::DefaultDataDir() : std::filesystem::path(dataDir),
                       SaveKeys::Names(), std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "save") return RunSave(argc, argv);

    CLI::App cli{"Velmoro: a one-finger card runner"};
    cli.footer("\nSave store:\n  velmoro save dump | get KEY | set KEY JSON [--data-dir D]\n"
               "                              inspect and edit a save store (values as plain JSON)");
    game::LaunchOptions opt;
    std::string framesText, secondsText, stagesText;
    std::string dataDir, dumpScene, logLevel = "info", logFile, botSkillText = "skilled", statsFile;
    bool fresh = false;
    std::string recordFile, replayFile, netFlapsText;
    bool checkInvariants = false;
    opt.headless = false;   // the launch options start headless; here a window unless told --headless
    cli.add_flag("--headless", opt.headless, "No window: virtual clock, as fast as the machine allows");
    cli.add_flag("--bot", opt.bot, "The autoplay driver plays");
    cli.add_option("--bot-skill", botSkillText, "How well the bot steers: careless, average or skilled (the default)");
    bool botNoBook = false;
    cli.add_flag("--bot-no-book", botNoBook, "The bot leaves the card collection alone (no book visit, no replay)");
    float botFirstDragDelay = 0.0f;
    cli.add_option("--bot-first-drag-delay", botFirstDragDelay,
                   "Real seconds the bot waits before its first drag of the first stage (the drag hint stays up)");
    cli.add_option("--stats-file", statsFile, "With --bot: at exit, write the bot's figures (one JSON line per stage) to this file");
    CLI::Option* framesFlag = cli.add_option("--frames", framesText, "Stop after N frames");
    CLI::Option* secondsFlag = cli.add_option("--seconds", secondsText, "Stop after S seconds of the game clock (app pauses and time scale not counted)");
    CLI::Option* stagesFlag = cli.add_option("--stages", stagesText, "Stop after N completed stages");
    cli.add_option("--seed", opt.seed, "Seed of all randomness");
    cli.add_option("--data-dir", dataDir, "Folder of the save store");
    cli.add_flag("--fresh", fresh, "Start from an empty save store");
    cli.add_option("--ads", opt.ads, "Simulated ad network: fill=F,latency=S,fail-open=F,duration=S,viewer=watch|close|random");
    cli.add_flag("--offline", opt.offline, "No network from the start: reachability off, ad requests fail");
    cli.add_option("--consent", opt.consent, "Simulated consent: required, obtained, not-required or error");
    cli.add_option("--analytics", opt.analytics, "Messaging and analytics service: ok or unavailable");
    cli.add_option("--push", opt.push, "Deliver a push message \"title|body\" at start");
    cli.add_option("--scene", opt.scene, "After start-up, go straight to this scene");
    cli.add_option("--screenshots", opt.screenshots, "Write PNG screenshots to this folder");
    cli.add_option("--dump-scene", dumpScene, "At exit, write the loaded scenes as JSON to this file");
    bool frameStats = false;
    cli.add_flag("--frame-stats", frameStats, "At exit, frame times and draw counts for each view (run, result, trade, pack, merge)");
    cli.add_option("--log-level", logLevel, "debug, info, warn, error or off");
    cli.add_option("--log-file", logFile, "Also append the log to this file");
    cli.add_option("--record", recordFile, "Write the session (seed, flags, store, touches) to this file, one JSON object a line");
    cli.add_option("--replay", replayFile, "Play a recorded session again, headless, from its recorded store");
    cli.add_option("--net-flaps", netFlapsText, "Drop the network on average every S seconds of real time, for 1 to 10 s");
    cli.add_flag("--check-invariants", checkInvariants, "After every stage check the store and the time scale; a violation fails the run (exit 3)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version are successes; every bad command line is exit 2
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }

    long long frames = -1, stages = -1;
    double seconds = -1;
    if (framesFlag->count() && !ParseCount("--frames", framesText, std::numeric_limits<long long>::max(), frames))
        return 2;
    if (stagesFlag->count() && !ParseCount("--stages", stagesText, std::numeric_limits<int>::max(), stages)) return 2;
    if (secondsFlag->count() && !ParseSeconds(secondsText, seconds)) return 2;
    opt.stages = static_cast<int>(stages);
    bot::BotOptions botOptions;
    botOptions.collection = !botNoBook;
    botOptions.meterSamples = !statsFile.empty();
    botOptions.firstDragDelay = botFirstDragDelay;
    if (auto skill = bot::ParseBotSkill(botSkillText)) {
        botOptions.skill = *skill;
    } else {
        std::cerr << "velmoro: --bot-skill \"" << botSkillText << "\": expected careless, average or skilled\n";
        return 2;
    }
    if (!statsFile.empty() && !opt.bot) {
        std::cerr << "velmoro: --stats-file needs --bot (the figures are the bot's)\n";
        return 2;
    }
    if (!Log::SetLevel(logLevel)) {
        std::cerr << "velmoro: unknown log level \"" << logLevel << "\"\n";
        return 2;
    }
    if (!logFile.empty() && !Log::SetFile(logFile)) return 2;
    session::Flags sessionFlags{&opt, frames, seconds, 0};
    if (!soak::ParseNetFlaps(netFlapsText, sessionFlags.netFlaps)) return 2;
    if (!recordFile.empty() && !replayFile.empty()) {
        std::cerr << "velmoro: --record and --replay cannot go together\n";
        return 2;
    }
    std::unique_ptr<SessionReplay> replay;
    if (!replayFile.empty()) {
        replay = std::make_unique<SessionReplay>();
        std::string error;
        if (!replay->Load(replayFile, error)) {
            std::cerr << "velmoro: --replay: " << error << "\n";
            return 2;
        }
        session::ApplyHeader(replay->header(), sessionFlags);
        frames = sessionFlags.frames;
        seconds = sessionFlags.seconds;
        if (dataDir.empty()) dataDir = session::TempDataDir().string();
    }

    const auto wallStart = std::chrono::steady_clock::now();
    // Our own handlers, not the window library's (which would turn them into a window close)
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    CatchStopSignals();
    // A window where there is a display (unless told --headless), else the virtual clock
    std::unique_ptr<WindowHost> window;
    if (!opt.headless && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))) {
        WindowOptions wo;
        wo.seed = opt.seed;
        wo.interactiveAds = !opt.bot;   // a bot demo lets the viewer policy answer the ads
        window = std::make_unique<WindowHost>(wo);
        if (!window->ok()) {
            Log::Error("velmoro: no window could be opened; running headless");
            window.reset();
        }
    }
    opt.headless = !window;
    std::unique_ptr<HeadlessHost> host;
    if (!window) host = std::make_unique<HeadlessHost>(opt.seed);
    if (!SaveStore::Default().Open(dataDir.empty() ? SaveStore::DefaultDataDir() : std::filesystem::path(dataDir)))
        return 1;
    if (fresh) SaveStore::Default().Clear();
    if (replay && !session::RestoreStore(replay->header())) return 1;
    Reachability::SetForcedOffline(opt.offline);
    soak::StartNetFlaps(sessionFlags.netFlaps, opt.seed);
    // The store as the session found it goes into the header, before the game has touched it
    std::unique_ptr<SessionRecorder> recorder;
    if (!recordFile.empty()) {
        recorder = std::make_unique<SessionRecorder>();
        if (!recorder->Start(recordFile, session::Header(sessionFlags))) return 1;
    }

    if (!game::Setup(opt)) return 1;
    if (!opt.scene.empty() && SceneManager::BuildIndexOf(opt.scene) < 0) {
        Log::Error("velmoro: --scene \"" + opt.scene + "\" is not a scene of the game; the scenes are " + SceneNames());
        return 2;
    }
    // Names, sizes and sounds now; each picture is painted the first time it is drawn
    art::PaintArtBook(art::ArtDetail::SizesOnly);
    if (window) window->SetAds(std::dynamic_pointer_cast<SimulatedAds>(AdsSdk::Get()));
    // A player who closes every ad has no use for reward gates
    if (game::AdNetwork()) botOptions.rewardGates = game::AdNetwork()->settings().viewer != AdViewer::Close;
    if (opt.bot) {
        // The bot's draws of the generator are counted, so a replay without it draws the same
        if (recorder) Runtime::Get().AddHook(Runtime::Hook::Render, [&] { recorder->BeginOutsideDraws(); });
        bot::Bot::Attach(botOptions);
        if (recorder) Runtime::Get().AddHook(Runtime::Hook::Render, [&] { recorder->EndOutsideDraws(); });
    }
    if (checkInvariants) soak::StartInvariants(opt.seed);
    if (replay) replay->Start();
    std::unique_ptr<ScreenshotRecorder> screenshots;
    std::unique_ptr<ShotTriggers> shotTriggers;
    if (!opt.screenshots.empty()) {
        screenshots = std::make_unique<ScreenshotRecorder>(opt.screenshots, game::AdNetwork());
        shotTriggers = std::make_unique<ShotTriggers>(*screenshots, game::AdNetwork());
    }
    if (!window && !replay && frames < 0 && seconds < 0 && opt.stages < 0) seconds = 5;
    if (!Runtime::Get().LoadSceneNow(0)) return 1;
    // The start-up scene creates the objects that survive every load; then straight on
    if (!opt.scene.empty()) SceneManager::LoadScene(opt.scene);

    // Checked between frames, so every stop comes at the end of a whole frame. --seconds counts
    // the game clock: the same in both hosts, and a stage paced the same whatever the machine
    auto ticks = [&] { return window ? window->ticks() : host->ticks(); };
    auto stop = [&] {
        return gStopSignal != 0 || game::Finished() || soak::Failed() || (frames >= 0 && ticks() >= frames) ||
               (seconds >= 0 && Time::unscaledTime() >= seconds);
    };
    FrameStats stats(wallStart);
    if (window) {
        if (frameStats) window->SetFrameStats(&stats, CurrentView);
        window->Run(stop);
    } else if (replay) {
        // To the recorded end, each tick as long as it was. A file cut short (a session killed or
        // crashed) plays on 10 s past its last line, into whatever its last touches led to
        constexpr int64_t kPastLastLine = 600;
        const int64_t end = replay->endTick() >= 0 ? replay->endTick() : replay->lastTick() + kPastLastLine;
        if (replay->endTick() < 0)
            Log::Info("velmoro: --replay: the session has no end line; replaying to tick " + std::to_string(end));
        while (!stop() && host->ticks() < end) {
            host->SetFrameDt(replay->DtOf(host->ticks() + 1));
            host->Step();
        }
    } else {
        while (!stop()) {
            const auto start = std::chrono::steady_clock::now();
            host->Step();
            if (frameStats)
                stats.Add(CurrentView(), std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), {});
        }
    }
    if (gStopSignal != 0)
        Log::Info(std::string("velmoro: stopped by ") + (gStopSignal == SIGINT ? "SIGINT" : "SIGTERM") + " after frame " +
                  std::to_string(Time::frameCount()));

    int status = gStopSignal != 0 ? 128 + gStopSignal : 0;
    if (recorder) recorder->Finish();
    if (checkInvariants) soak::LogExit();
    if (soak::Failed() && status == 0) status = 3;
    if (screenshots) {
        screenshots->Finish();
        if (screenshots->failures() > 0) {
            Log::Error("velmoro: " + std::to_string(screenshots->failures()) + " screenshots could not be written to " +
                       opt.screenshots);
            if (status == 0) status = 1;
        }
    }
    if (!dumpScene.empty() && !WriteSceneDump(dumpScene) && status == 0) status = 1;
    if (!statsFile.empty()) {
        std::ofstream out(statsFile, std::ios::trunc);
        out << bot::StatsLines(bot::Bot::stats(), botOptions, game::AdNetwork() ? game::AdNetwork()->stats().shown : 0);
        if (!out.flush()) {
            Log::Error("velmoro: --stats-file " + statsFile + " could not be written");
            if (status == 0) status = 1;
        }
    }
    const std::string summary = game::Summary();   // reads the store: before it closes
    SaveStore::Default().Close();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("velmoro: %s; frames %lld, game time %.1f s, wall time %.3f s\n", summary.c_str(),
                static_cast<long long>(Time::frameCount()), Time::unscaledTime(), wall);
    if (window)
        std::printf("velmoro: window start-up %.0f ms to the first frame, median frame %.2f ms (%s)\n",
                    window->firstFrameSeconds() * 1000.0, window->MedianFrameMs(), window->rendererName().c_str());
    if (frameStats)
        for (const std::string& line : stats.Lines()) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return status;
}
