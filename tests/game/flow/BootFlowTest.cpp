/*
 * Runs the game's own start from the boot scene to the run scene on simulated ads. Scene arrivals
 * and the captured log serve as evidence, and a parameter row gives the ads setting, the number of
 * app-open ads to expect and the latest time for the last arrival. A separate test checks that
 * setup refuses malformed ads text and quotes it in the log.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowTestSupport.h"
#include "engine/core/HeadlessHost.h"
#include "engine/platform/Log.h"
#include "engine/sdk/AdsSdk.h"
#include "game/ads/ADMob.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/LoadingSceneController.h"
#include "game/launch/Launch.h"
#include "tests/support/TempStore.h"

using namespace velmoro;
using namespace velmoro::test;

namespace {

struct FlowCase {
    const char* name;
    const char* ads;
    int appOpenShows;
    double latestArrival; // real seconds by which the run scene is there
};

class BootFlowTest : public ::testing::TestWithParam<FlowCase> {
  protected:
    HeadlessHost host{3};
    // Puts the default save store on an empty directory before Setup runs, so earlier saves can't
    // affect the start.
    TempStore store;
    LogCapture log;
    SceneArrivals arrivals;
};

} // namespace

// The game's own start: boot screen, the intro's hand-over through the overlay, the run scene
TEST_P(BootFlowTest, StartsInTheBootSceneAndReachesTheRunSceneThroughTheIntro) {
    const FlowCase& c = GetParam();
    game::LaunchOptions options;
    options.ads = c.ads;
    options.consent = "obtained";   // a returning player: no consent form holds the start
    ASSERT_TRUE(game::Setup(options));
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
    ASSERT_TRUE(host.RunUntil([&] { return arrivals.Has("GameScene"); }, 60 * 20));
    EXPECT_EQ(arrivals.Names(), (std::vector<std::string>{"BootScene", "IntroScene", "GameScene"}));
    EXPECT_LE(arrivals.list.back().realtime, c.latestArrival);

    // The app-open ad shows on arrival in the intro, and the viewer's close brings the game back
    EXPECT_EQ(log.Count("Showing app open ad."), c.appOpenShows);
    EXPECT_EQ(log.Count("App open ad full screen content closed."), c.appOpenShows);

    auto overlay = LoadingSceneController::Instance();
    ASSERT_TRUE(overlay);
    // The overlay outlives the change of scene, so the test waits for it to switch itself off
    // before reading its alpha.
    ASSERT_TRUE(host.RunUntil([&] { return !overlay->gameObject().activeSelf(); }, 60));
    EXPECT_FLOAT_EQ(overlay->canvasGroup->alpha, 0.0f);
    auto ads = ADMob::Instance();
    ASSERT_TRUE(ads);
    // An index of -1 lies outside the build order, as expected of an object that has outlived the
    // scene it started in.
    EXPECT_EQ(ads->gameObject().scene().buildIndex, -1);
    EXPECT_FALSE(FindObjectOfType<LoadingManager>(true));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "GameScene");
}

// The row's name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Network, BootFlowTest,
                         ::testing::Values(FlowCase{"AdsFilledViewerCloses", "fill=1,latency=0,viewer=close",
                                                    1, 3.0},
                                           FlowCase{"NoFill", "fill=0", 0, 11.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BootFlowSetup, StopsTheStartOnBadAdsFlagText) {
    HeadlessHost host;
    LogCapture log;
    for (const char* bad : {"fill=2", "latency=-1", "viewer=sometimes", "fill"}) {
        game::LaunchOptions options;
        options.ads = bad;
        EXPECT_FALSE(game::Setup(options)) << bad;
        EXPECT_TRUE(log.Contains(std::string("--ads \"") + bad + "\"")) << bad;
    }
}
