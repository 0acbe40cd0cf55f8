#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace velmoro {
class SimulatedAds;
}

// What the executable hands the game at start-up, and what it asks of it while running
namespace velmoro::game {

struct LaunchOptions {
    bool headless = true;       // the executable says false once it has a window
    bool bot = false;
    int stages = -1;            // stop after this many advances of the stage number (-1: never)
    std::string ads;            // simulated ad network settings, "fill=1,latency=0,..."
    bool offline = false;
    std::string consent = "required";   // simulated consent SDK: required | obtained | not-required | error
    std::string analytics = "ok";       // messaging service's dependency check: ok | unavailable
    std::string push;                   // "title|body": a push message at start
    std::string scene;          // go straight to this scene after start-up
    std::string screenshots;    // folder for PNGs (empty: none)
    uint64_t seed = 1;
    bool contentLoaded = false;   // LoadContent has read the content already
    // When the process started, for the start-up figure of the summary (the executable makes its
    // options first thing)
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

// Reads and checks the content files (cards, tracks, merge sets, ad settings); false (after error
// lines) when they are invalid. It needs nothing of the store or the services, so the executable
// reads them while the store opens
bool LoadContent();
// Registers the build order and templates, reading the content first unless `contentLoaded`;
// false (after error lines) when content is invalid
bool Setup(const LaunchOptions& options);
// True once the game has nothing more to do for this run (e.g. the stage count is reached)
bool Finished();
// One-line summary for the end of a headless run: stages completed, gems, cards owned, trades
// agreed, ads shown and the start-up time (launch to the first run-scene frame)
std::string Summary();
// The simulated ad network Setup installed (the screenshots draw its screens); null before Setup
const SimulatedAds* AdNetwork();

} // namespace velmoro::game
