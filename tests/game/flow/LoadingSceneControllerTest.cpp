#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "FlowTestSupport.h"
#include "engine/core/HeadlessHost.h"
#include "engine/platform/Log.h"
#include "game/flow/LoadingSceneController.h"
#include "game/flow/LoadingUIPrefab.h"

using namespace velmoro;
using namespace velmoro::test;

namespace {

// The overlay as one frame left it
struct OverlayFrame {
    int64_t frame;
    double realtime;
    bool active;
    float alpha;
    float fill;
};

class LoadingOverlayTest : public ::testing::Test {
  protected:
    HeadlessHost host{7};
    LogCapture log;
    SceneArrivals arrivals;
    std::shared_ptr<SimulatedAds> sim;
    Ref<ADMob> ads;
    Ref<LoadingSceneController> overlay;
    std::vector<OverlayFrame> frames;

    void SetUp() override {
        RegisterLoadingUIPrefab();
        SceneManager::SetBuildOrder(
            {{"StartScene", [] {}}, {"TargetScene", [] { GameObject::Create("target"); }}});
        ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
        overlay = LoadingSceneController::Instance();
        ASSERT_TRUE(overlay);
        SurvivingProbe()->late = [this] {
            frames.push_back({Time::frameCount(), Time::realtimeSinceStartup(),
                              overlay->gameObject().activeSelf(), overlay->canvasGroup->alpha,
                              overlay->progressBar->fillAmount()});
        };
    }

    // LoadScene, then frames until the overlay has hidden itself again
    void LoadAndWait(const std::string& scene) {
        frames.clear();
        overlay->LoadScene(scene);
        ASSERT_TRUE(host.RunUntil([&] { return !overlay->gameObject().activeSelf(); }, 60 * 15));
    }

    // The first frame in which the bar moved by less than a load step: the bar's run to full
    size_t RunToFullStart() const {
        for (size_t i = 1; i < frames.size(); ++i) {
            float step = frames[i].fill - frames[i - 1].fill;
            if (frames[i - 1].fill > 0 && step > 0 && step < 0.05f) return i;
        }
        return frames.size();
    }
};

class LoadingOverlayTimeScaleTest : public LoadingOverlayTest, public ::testing::WithParamInterface<float> {};

} // namespace

TEST_P(LoadingOverlayTimeScaleTest,
       WithoutAnAppOpenAdTheBarRunsToFullOverFiveRealSecondsThenTheOverlayFadesOutHidden) {
    ads = CreateAdService("fill=0", sim);
    Time::SetTimeScale(GetParam());
    const double dt = host.frameDt();
    const double loadCalled = Time::realtimeSinceStartup();
    LoadAndWait("TargetScene");
    ASSERT_TRUE(arrivals.Has("TargetScene"));
    const Arrival& arrival = arrivals.list.back();

    // Fade-in: untouched before its first frame, then 3 × the frame time per frame up to 1
    ASSERT_FALSE(frames.empty());
    EXPECT_NEAR(frames[0].alpha, 3 * dt, 1e-5);
    size_t opaque = 0;
    while (opaque < frames.size() && frames[opaque].alpha < 1.0f)
        ++opaque;
    ASSERT_LT(opaque, frames.size());
    EXPECT_NEAR(frames[opaque].realtime - loadCalled, 1.0 / 3.0, dt + 1e-6);

    // From the activation point the bar is linear in real time, full after 5 s, and the scene
    // activates right then
    const size_t k0 = RunToFullStart();
    ASSERT_LT(k0, frames.size());
    const float start = frames[k0 - 1].fill;
    const double zero = frames[k0].realtime - dt;
    for (size_t i = k0; i < frames.size() && frames[i].frame < arrival.frame; ++i) {
        double t = std::min(1.0, (frames[i].realtime - zero) / 5.0);
        EXPECT_NEAR(frames[i].fill, start + (1.0f - start) * t, 1e-4)
            << "at " << frames[i].realtime - zero << " s";
    }
    EXPECT_NEAR(arrival.realtime - zero, 5.0, dt + 1e-6);
    for (auto& f : frames) {
        if (f.frame == arrival.frame) {
            EXPECT_FLOAT_EQ(f.fill, 1.0f);
        }
    }

    // Fade-out: a third of a second after the arrival, hidden with alpha 0
    EXPECT_NEAR(frames.back().realtime - arrival.realtime, 1.0 / 3.0, 2 * dt + 1e-6);
    EXPECT_FALSE(frames.back().active);
    EXPECT_FLOAT_EQ(overlay->canvasGroup->alpha, 0.0f);
    EXPECT_EQ(sim->stats().shown, 0);
}

INSTANTIATE_TEST_SUITE_P(TimeScale, LoadingOverlayTimeScaleTest, ::testing::Values(1.0f, 0.0f),
                         [](const auto& info) {
                             return info.param == 0.0f ? std::string("Stopped") : std::string("Normal");
                         });

TEST_F(LoadingOverlayTest, WithAnAppOpenAdReadyTheSceneActivatesInTheFrameTheLoadReachesItsActivationPoint) {
    ads = CreateAdService("fill=1,latency=0", sim);
    ASSERT_TRUE(host.RunUntil([&] { return ads->IsAppOpenAdReady(); }, 120));
    LoadAndWait("TargetScene");
    ASSERT_TRUE(arrivals.Has("TargetScene"));
    const Arrival& arrival = arrivals.list.back();

    // The bar jumps from its last load step straight to full, in the frame the scene arrives: no
    // frame shows it on its way to full
    size_t full = 0;
    while (full < frames.size() && frames[full].fill < 1.0f)
        ++full;
    ASSERT_LT(full, frames.size());
    EXPECT_EQ(frames[full].frame, arrival.frame);
    EXPECT_GE(RunToFullStart(), full);
    EXPECT_FLOAT_EQ(frames[full - 1].fill, 0.6f);
    // Showing the ad is not the overlay's business
    EXPECT_EQ(sim->stats().shown, 0);
    EXPECT_FLOAT_EQ(overlay->canvasGroup->alpha, 0.0f);
}

TEST_F(LoadingOverlayTest,
       AnUnknownSceneEndsWithTheSceneManagersErrorAndTheOverlayHidesThenTheNextLoadStartsFromAlphaZero) {
    // No ad service at all: nothing is ever ready
    LoadAndWait("MergeScene");
    EXPECT_TRUE(log.Contains("\"MergeScene\" is not in the build order"));
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(overlay->canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(arrivals.Has("MergeScene"));
    // Fade in and straight back out, well within a second
    EXPECT_LT(frames.size(), 60u);

    LoadAndWait("TargetScene");
    ASSERT_FALSE(frames.empty());
    EXPECT_NEAR(frames[0].alpha, 3 * host.frameDt(), 1e-5);
    EXPECT_TRUE(arrivals.Has("TargetScene"));
    EXPECT_FLOAT_EQ(overlay->canvasGroup->alpha, 0.0f);
}

TEST_F(LoadingOverlayTest, IsOneHiddenOverlaySurvivingLoadsAndACopyInALaterSceneDestroysItself) {
    EXPECT_EQ(LoadingSceneController::Instance(), overlay);
    EXPECT_EQ(overlay->gameObject().scene().buildIndex, -1); // the persistent scene
    EXPECT_FALSE(overlay->gameObject().activeSelf());

    SceneManager::SetBuildOrder(
        {{"StartScene", [] {}}, {"CopyScene", [] { Instantiate(Resources::Load(kLoadingUIPrefab)); }}});
    SceneManager::LoadScene("CopyScene");
    host.Step(2);
    auto all = FindObjectsOfType<LoadingSceneController>(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], overlay);
    EXPECT_EQ(LoadingSceneController::Instance(), overlay);
}

// An immediate load that takes the place of the overlay's background load, while the load climbs
// or while it waits for an ad: the overlay's scene never arrives, and the overlay fades out all the
// same
TEST_F(LoadingOverlayTest, AnImmediateLoadThatSupersedesTheBackgroundLoadStillFadesTheOverlayOut) {
    struct Case {
        const char* when;
        int framesBefore;
        const char* immediate;
    } cases[] = {
        {"while the load climbs", 21, "OtherScene"},
        {"while it waits for an ad", 60, "OtherScene"},
        {"of the overlay's own scene", 60, "TargetScene"},
    };
    SceneManager::SetBuildOrder({{"StartScene", [] {}},
                                 {"TargetScene", [] { GameObject::Create("target"); }},
                                 {"OtherScene", [] { GameObject::Create("other"); }}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        arrivals.list.clear();
        overlay->LoadScene("TargetScene");
        host.Step(c.framesBefore);
        ASSERT_FLOAT_EQ(overlay->canvasGroup->alpha, 1.0f);
        ASSERT_TRUE(arrivals.list.empty());
        SceneManager::LoadScene(c.immediate);
        ASSERT_TRUE(host.RunUntil([&] { return !overlay->gameObject().activeSelf(); }, 60))
            << "the overlay stays up at alpha " << overlay->canvasGroup->alpha;
        EXPECT_FLOAT_EQ(overlay->canvasGroup->alpha, 0.0f);
        EXPECT_EQ(arrivals.Names(), std::vector<std::string>{c.immediate});
        host.Step(60 * 6);
        EXPECT_EQ(arrivals.Names(), std::vector<std::string>{c.immediate}) << "nothing else arrives later";
    }
}
