/*
 * Starts the game up in a fixed order and answers the executable's questions about the run. Setup
 * installs the ad network, sets up the services, reads the content if that is still to do,
 * registers the templates and scenes, and lastly starts the progress count. The first step that
 * fails ends it with false, and what earlier steps installed stays in place. Finished and Summary
 * then draw on RunProgress and on the network kept here.
 */
#include "game/launch/Launch.h"

#include <cmath>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/sdk/AdsSdk.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "game/ads/LoadFailedPanel.h"
#include "game/flow/LoadingUIPrefab.h"
#include "game/launch/RunProgress.h"
#include "game/scenes/BootScene.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/IntroScene.h"
#include "game/scenes/MergeScene.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/ServiceObjects.h"
#include "game/scenes/SettingsPanel.h"
#include "game/scenes/Tracks.h"
#include "game/scenes/TradeScene.h"

namespace velmoro::game {
namespace {

// The simulated ad network of this run, for the summary
std::shared_ptr<SimulatedAds>& Network() {
    // Created empty on first use, so asking before Setup gives a null pointer rather than an
    // error.
    static std::shared_ptr<SimulatedAds> network;
    return network;
}

} // namespace

bool LoadContent() {
    // The chain stops at the first failure. The trade check takes the card content as its
    // argument, so it has to follow LoadCardContent.
    return LoadAdContent() && LoadCardContent() && CheckTradeContent(CardsContent()) && LoadTrackTemplates() &&
           LoadMergeContent();
}

bool Setup(const LaunchOptions& options) {
    std::string adsError;
    auto adsSettings = ParseAdsSettings(options.ads, &adsError);
    if (!adsSettings) {
        Log::Error("velmoro: --ads \"" + options.ads + "\": " + adsError);
        return false;
    }
    Network() = std::make_shared<SimulatedAds>(*adsSettings);
    AdsSdk::Install(Network());
    // The last flag is true only for a run with a window and no bot.
    if (!SetupServices({options.consent, options.analytics, options.push, options.headless,
                        !options.headless && !options.bot}))
        return false;
    if (!options.contentLoaded && !LoadContent()) return false;
    RegisterLoadFailedPrefab();
    RegisterLoadingUIPrefab();
    // Each scene is built in the player's language, with their motion and text settings
    auto withSettings = [](void (*build)()) {
        return [build] {
            ApplyPlayerSettings();
            build();
        };
    };
    SceneManager::SetBuildOrder({{"BootScene", withSettings(BuildBootScene)},
                                 {"IntroScene", withSettings(BuildIntroScene)},
                                 {"GameScene", withSettings(BuildGameScene)},
                                 {"TradeScene", withSettings(BuildTradeScene)},
                                 {"MergeScene", withSettings(BuildMergeScene)}});
    // One line per scene change, so a headless run's log shows the way it went
    SceneManager::OnSceneLoaded([](SceneInfo scene, LoadSceneMode) {
        // Rounding to whole tenths before splitting carries correctly: 0.96 s becomes 10 tenths
        // and prints as 1.0, and 12.34 s becomes 123 and prints as 12.3.
        const long long tenths = std::llround(Time::realtimeSinceStartup() * 10.0);
        Log::Info("scene: \"" + scene.name + "\" loaded (build index " + std::to_string(scene.buildIndex) + ", frame " +
                  std::to_string(Time::frameCount()) + ", " + std::to_string(tenths / 10) + "." +
                  std::to_string(tenths % 10) + " s)");
    }).Release();
    RunProgress::Start(options);
    return true;
}

bool Finished() { return RunProgress::reached(); }

std::string Summary() {
    // Without a network the count is 0, so the summary can be asked for even if Setup failed
    // early.
    const int adsShown = Network() ? Network()->stats().shown : 0;
    return RunProgress::Summary() + ", ads shown " + std::to_string(adsShown) + "; scene " +
           SceneManager::GetActiveScene().name;
}

// The caller gets a plain pointer and no ownership; a later Setup puts another network in its
// place.
const SimulatedAds* AdNetwork() { return Network().get(); }

} // namespace velmoro::game
