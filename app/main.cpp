// velmoro: the desktop player and the headless runner; `velmoro save ...` edits a save store
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "engine/render/WindowHost.h"
#include "engine/render/Screenshot.h"
#include "engine/save/SaveStore.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/save/SaveTool.h"
#include "engine/time/Time.h"
#include "game/bot/Bot.h"
#include "game/core/SaveKeys.h"
#include "game/scenes/Launch.h"

using namespace velmoro;

namespace {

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
    game::LaunchOptions opt;
    long frames = -1;
    double seconds = -1;
    std::string dataDir, dumpScene, logLevel = "info", logFile;
    bool fresh = false;
    cli.add_flag("--headless", opt.headless, "No window: virtual clock, as fast as the machine allows");
    cli.add_flag("--bot", opt.bot, "The autoplay driver plays");
    cli.add_option("--frames", frames, "Stop after N frames");
    cli.add_option("--seconds", seconds, "Stop after S seconds of the game clock");
    cli.add_option("--stages", opt.stages, "Stop after N completed stages");
    cli.add_option("--seed", opt.seed, "Seed of all randomness");
    cli.add_option("--data-dir", dataDir, "Folder of the save store");
    cli.add_flag("--fresh", fresh, "Start from an empty save store");
    cli.add_option("--ads", opt.ads, "Simulated ad network: fill=F,latency=S,fail-open=F,duration=S,viewer=watch|close|random");
    cli.add_flag("--offline", opt.offline, "Network reachability forced off from the start");
    cli.add_option("--scene", opt.scene, "After start-up, go straight to this scene");
    cli.add_option("--screenshots", opt.screenshots, "Write PNG screenshots to this folder");
    cli.add_option("--dump-scene", dumpScene, "At exit, write the loaded scenes as JSON to this file");
    cli.add_option("--log-level", logLevel, "debug, info, warn, error or off");
    cli.add_option("--log-file", logFile, "Also append the log to this file");
    CLI11_PARSE(cli, argc, argv);

    if (!Log::SetLevel(logLevel)) {
        std::cerr << "velmoro: unknown log level \"" << logLevel << "\"\n";
        return 2;
    }
    if (!logFile.empty() && !Log::SetFile(logFile)) return 2;

    const auto wallStart = std::chrono::steady_clock::now();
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
    // Names, sizes and sounds now; each picture is painted the first time it is drawn
    art::PaintArtBook(art::ArtDetail::SizesOnly);
    if (window) window->SetAds(std::dynamic_pointer_cast<SimulatedAds>(AdsSdk::Get()));
    if (opt.bot) bot::Bot::Attach();
    std::unique_ptr<ScreenshotRecorder> screenshots;
    if (!opt.screenshots.empty()) screenshots = std::make_unique<ScreenshotRecorder>(opt.screenshots, game::AdNetwork());
    if (!window && frames < 0 && seconds < 0 && opt.stages < 0) seconds = 5;
    if (!Runtime::Get().LoadSceneNow(0)) return 1;
    // The start-up scene creates the objects that survive every load; then straight on
    if (!opt.scene.empty()) {
        if (SceneManager::BuildIndexOf(opt.scene) < 0) {
            Log::Error("velmoro: --scene " + opt.scene + " is not a scene of the game");
            return 2;
        }
        SceneManager::LoadScene(opt.scene);
    }

    auto ticks = [&] { return window ? window->ticks() : host->ticks(); };
    auto stop = [&] {
        return game::Finished() || (frames >= 0 && ticks() >= frames) ||
               (seconds >= 0 && Time::realtimeSinceStartup() >= seconds);
    };
    if (window) {
        window->Run(stop);
    } else {
        while (!stop()) host->Step();
    }

    if (screenshots) screenshots->Finish();
    if (!dumpScene.empty()) WriteSceneDump(dumpScene);
    const std::string summary = game::Summary();   // reads the store: before it closes
    SaveStore::Default().Close();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("velmoro: %s; frames %lld, game time %.1f s, wall time %.3f s\n", summary.c_str(),
                static_cast<long long>(Time::frameCount()), Time::realtimeSinceStartup(), wall);
    if (window)
        std::printf("velmoro: window start-up %.0f ms to the first frame, median frame %.2f ms (%s)\n",
                    window->firstFrameSeconds() * 1000.0, window->MedianFrameMs(), window->rendererName().c_str());
    return 0;
}
