// velmoro: the desktop player and the headless runner; `velmoro save ...` edits a save store
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/art/ArtBook.h"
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
#include "game/scenes/Launch.h"
#include "FrameView.h"
#include "ShotTriggers.h"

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
                       std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "save") return RunSave(argc, argv);

    CLI::App cli{"Velmoro: a one-finger card runner"};
    cli.footer("\nSave store:\n  velmoro save dump | get KEY | set KEY JSON [--data-dir D]\n"
               "                              inspect and edit a save store (values as plain JSON)");
    game::LaunchOptions opt;
    std::string framesText, secondsText, stagesText;
    std::string dataDir, dumpScene, logLevel = "info", logFile;
    bool fresh = false;
    cli.add_flag("--headless", opt.headless, "No window: virtual clock, as fast as the machine allows");
    cli.add_flag("--bot", opt.bot, "The autoplay driver plays");
    CLI::Option* framesFlag = cli.add_option("--frames", framesText, "Stop after N frames");
    CLI::Option* secondsFlag = cli.add_option("--seconds", secondsText, "Stop after S seconds of the game clock (app pauses and time scale not counted)");
    CLI::Option* stagesFlag = cli.add_option("--stages", stagesText, "Stop after N completed stages");
    cli.add_option("--seed", opt.seed, "Seed of all randomness");
    cli.add_option("--data-dir", dataDir, "Folder of the save store");
    cli.add_flag("--fresh", fresh, "Start from an empty save store");
    cli.add_option("--ads", opt.ads, "Simulated ad network: fill=F,latency=S,fail-open=F,duration=S,viewer=watch|close|random");
    cli.add_flag("--offline", opt.offline, "No network from the start: reachability off, ad requests fail");
    cli.add_option("--scene", opt.scene, "After start-up, go straight to this scene");
    cli.add_option("--screenshots", opt.screenshots, "Write PNG screenshots to this folder");
    cli.add_option("--dump-scene", dumpScene, "At exit, write the loaded scenes as JSON to this file");
    bool frameStats = false;
    cli.add_flag("--frame-stats", frameStats, "At exit, frame times and draw counts for each view (run, result, trade, pack, merge)");
    cli.add_option("--log-level", logLevel, "debug, info, warn, error or off");
    cli.add_option("--log-file", logFile, "Also append the log to this file");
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
    if (!Log::SetLevel(logLevel)) {
        std::cerr << "velmoro: unknown log level \"" << logLevel << "\"\n";
        return 2;
    }
    if (!logFile.empty() && !Log::SetFile(logFile)) return 2;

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
    Reachability::SetForcedOffline(opt.offline);

    if (!game::Setup(opt)) return 1;
    if (!opt.scene.empty() && SceneManager::BuildIndexOf(opt.scene) < 0) {
        Log::Error("velmoro: --scene \"" + opt.scene + "\" is not a scene of the game; the scenes are " + SceneNames());
        return 2;
    }
    // Names, sizes and sounds now; each picture is painted the first time it is drawn
    art::PaintArtBook(art::ArtDetail::SizesOnly);
    if (window) window->SetAds(std::dynamic_pointer_cast<SimulatedAds>(AdsSdk::Get()));
    if (opt.bot) bot::Bot::Attach();
    std::unique_ptr<ScreenshotRecorder> screenshots;
    std::unique_ptr<ShotTriggers> shotTriggers;
    if (!opt.screenshots.empty()) {
        screenshots = std::make_unique<ScreenshotRecorder>(opt.screenshots, game::AdNetwork());
        shotTriggers = std::make_unique<ShotTriggers>(*screenshots, game::AdNetwork());
    }
    if (!window && frames < 0 && seconds < 0 && opt.stages < 0) seconds = 5;
    if (!Runtime::Get().LoadSceneNow(0)) return 1;
    // The start-up scene creates the objects that survive every load; then straight on
    if (!opt.scene.empty()) SceneManager::LoadScene(opt.scene);

    // Checked between frames, so every stop comes at the end of a whole frame. --seconds counts
    // the game clock: the same in both hosts, and a stage paced the same whatever the machine
    auto ticks = [&] { return window ? window->ticks() : host->ticks(); };
    auto stop = [&] {
        return gStopSignal != 0 || game::Finished() || (frames >= 0 && ticks() >= frames) ||
               (seconds >= 0 && Time::unscaledTime() >= seconds);
    };
    FrameStats stats(wallStart);
    if (window) {
        if (frameStats) window->SetFrameStats(&stats, CurrentView);
        window->Run(stop);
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
    if (screenshots) {
        screenshots->Finish();
        if (screenshots->failures() > 0) {
            Log::Error("velmoro: " + std::to_string(screenshots->failures()) + " screenshots could not be written to " +
                       opt.screenshots);
            if (status == 0) status = 1;
        }
    }
    if (!dumpScene.empty() && !WriteSceneDump(dumpScene) && status == 0) status = 1;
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
