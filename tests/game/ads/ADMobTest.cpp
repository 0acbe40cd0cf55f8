/*
 * Runs the ad service against a simulated SDK whose settings string sets how loads and views turn
 * out, and reads the outcome from the log, the SDK's requests and the service's state. A shown ad
 * pauses the runtime and its end resumes it, so a test shows an ad with InFrame, waits with
 * UntilResumed and then steps on for what reaches the main thread later. The reward completion is
 * static: it waits there until a reward uses it up.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/ui/TextLabel.h"

using namespace velmoro;
using namespace velmoro::test;

using AdType = ADMob::AdType;

TEST_F(AdServiceTest, FirstFrameInitialisesAndLoadsBannerAppOpenInterstitialAndRewardedInThatOrder) {
    for (bool testAds : {true, false}) {
        SCOPED_TRACE(testAds ? "test units" : "production units");
        if (!testAds) {
            // The second round needs a world without the first service, since a second one beside
            // it destroys itself. The log is emptied too, or the positions and counts below would
            // include the first round.
            sim.reset();
            ads = nullptr;
            Runtime::Get().Reset();
            log.Clear();
        }
        Create("latency=0", [&](ADMob& m) { m.isTestAD = testAds; });
        ASSERT_TRUE(UntilReady());
        auto unit = [&](const AdUnitIds& ids) { return testAds ? ids.test : ids.production; };
        EXPECT_EQ(sim->requestedUnits(), (std::vector<std::string>{unit(settings.banner), unit(settings.appOpen),
                                                                   unit(settings.interstitial), unit(settings.rewarded)}));

        std::vector<std::string> lines;
        for (auto& l : log.Lines()) lines.push_back(l.text);
        // Index of the first line that starts with the text, or -1. The 0 passed to rfind allows a
        // match at the very start only, so a line may go on with details such as the response.
        auto at = [&](const std::string& text) {
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].rfind(text, 0) == 0) return static_cast<int>(i);
            return -1;
        };
        const char* inOrder[] = {"Creating banner view", "Loading banner ad.", "Loading the app open ad.",
                                 "Loading the interstitial ad.", "Loading the rewarded ad."};
        for (size_t i = 0; i < std::size(inOrder); ++i) {
            // Checked apart from the order: a missing line gives -1, which would pass as earlier
            // than the next one.
            EXPECT_GE(at(inOrder[i]), 0) << inOrder[i];
            if (i > 0) {
                EXPECT_LT(at(inOrder[i - 1]), at(inOrder[i])) << inOrder[i];
            }
        }
        for (const char* loaded : {"Banner view loaded an ad with response : ", "App open ad loaded with response : ",
                                   "Interstitial ad loaded with response : ", "Rewarded ad loaded with response : "})
            EXPECT_GE(at(loaded), 0) << loaded;
        EXPECT_GE(at("Banner view recorded an impression."), 0);
        // No line may name this further format: four are loaded, and it is not among them.
        EXPECT_EQ(log.Count("rewarded interstitial"), 0);
        EXPECT_EQ(sim->visibleBanners().size(), 1u);
        EXPECT_EQ(log.Errors(), 0);

        // Hiding keeps the view, so ShowBanner can bring it back; destroying gives it up, and
        // hasBannerView turns false.
        ads->HideBanner();
        EXPECT_TRUE(sim->visibleBanners().empty());
        ads->ShowBanner();
        EXPECT_EQ(sim->visibleBanners().size(), 1u);
        ads->DestroyBanner();
        EXPECT_TRUE(sim->visibleBanners().empty());
        EXPECT_FALSE(ads->hasBannerView());
        for (const char* line : {"Hiding banner view.", "Showing banner view.", "Destroying banner view."})
            EXPECT_EQ(log.Count(line), 1) << line;
    }
}

TEST_F(AdServiceTest, OnlyTheLastCompletionRunsOnceOnTheMainThreadOneFrameAfterTheReward) {
    Create("latency=0,duration=1");
    ASSERT_TRUE(UntilReady());
    int first = 0, second = 0;
    // Matches no frame number, so a completion that did not run fails the frame check below.
    int64_t ranInFrame = -1;
    bool onMain = false;
    const auto mainThread = std::this_thread::get_id();
    ADMob::AddMethodOnRewardAdComplete([&] { ++first; });
    // Replaces the first completion instead of joining it, which is why `first` stays 0.
    ADMob::AddMethodOnRewardAdComplete([&] {
        ++second;
        ranInFrame = Time::frameCount();
        onMain = std::this_thread::get_id() == mainThread;
    });
    InFrame([&] { ads->ShowRewardedAd(); });
    EXPECT_TRUE(Runtime::Get().paused());
    EXPECT_TRUE(ads->isADShowing);

    // The reward arrives while the ad is up and reaches the main thread in the frame of the return
    ASSERT_TRUE(UntilResumed());
    // The runtime is running again, but the completion is still waiting; it runs in the next
    // frame, lastResumeFrame + 1.
    EXPECT_EQ(second, 0);
    host.Step();
    EXPECT_EQ(ranInFrame, driver->lastResumeFrame + 1);
    EXPECT_TRUE(onMain);
    // Long enough to show a second run of the completion, if the reward were handled twice.
    host.Step(120);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(ADMob::OnRewardAdComplete.empty());
    EXPECT_TRUE(log.Contains("Rewarded ad full screen content closed."));
}

TEST_F(AdServiceTest, AnAdClosedEarlyRunsNothingAndTheCompletionWaitsForTheNextReward) {
    Create("latency=0,viewer=close");
    ASSERT_TRUE(UntilReady());
    int runs = 0;
    ADMob::AddMethodOnRewardAdComplete([&] { ++runs; });
    InFrame([&] { ads->ShowRewardedAd(); });
    ASSERT_TRUE(UntilResumed());
    // The runtime has resumed without a reward; these frames would bring out a completion run by
    // the closing alone.
    host.Step(60);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(ADMob::OnRewardAdComplete.empty());

    // Closing reloaded the format; the next ad is watched to the end
    sim->SetSettings(*ParseAdsSettings("latency=0,duration=1"));
    ASSERT_TRUE(host.RunUntil([&] { return ads->IsRewardedAdReady(); }, 60));
    InFrame([&] { ads->ShowRewardedAd(); });
    ASSERT_TRUE(UntilResumed());
    host.Step(2);
    EXPECT_EQ(runs, 1);
}

namespace {
// Something with a lifetime for Bind to hold: the completion calls Reward only while the component
// exists.
struct RewardTarget : Behaviour {
    int rewards = 0;
    void Reward() { ++rewards; }
};
} // namespace

TEST_F(AdServiceTest, ACompletionBoundToAnObjectThatIsGoneDoesNothing) {
    Create("latency=0,duration=1");
    ASSERT_TRUE(UntilReady());
    auto target = GameObject::Create("screen")->AddComponent<RewardTarget>();
    ADMob::AddMethodOnRewardAdComplete(ADMob::Bind(target, &RewardTarget::Reward));
    InFrame([&] { ads->ShowRewardedAd(); });
    // Taking the object away also takes the component that the completion is bound to.
    Destroy(Ref<GameObject>(target->gameObject()));   // its scene went while the ad was up
    ASSERT_TRUE(UntilResumed());
    host.Step(2);
    EXPECT_FALSE(target);
    // The reward used the completion up even though its target was gone, so it cannot run at a
    // later reward.
    EXPECT_TRUE(ADMob::OnRewardAdComplete.empty());

    // The same steps with a living target. Without them, a Bind that called nothing at all would
    // pass too.
    auto kept = GameObject::Create("screen")->AddComponent<RewardTarget>();
    ADMob::AddMethodOnRewardAdComplete(ADMob::Bind(kept, &RewardTarget::Reward));
    ASSERT_TRUE(host.RunUntil([&] { return ads->IsRewardedAdReady(); }, 60));
    InFrame([&] { ads->ShowRewardedAd(); });
    ASSERT_TRUE(UntilResumed());
    host.Step(2);
    EXPECT_EQ(kept->rewards, 1);
}

TEST_F(AdServiceTest, InterstitialsWaitForTwentySecondsOfGameTimeThenShowEveryTimeAfterTenQuietSeconds) {
    // The class's defaults: a 20 s timer that no show restarts
    Create("latency=0,duration=1", [](ADMob& m) {
        m.duration = 20;
        m.ResetOnADShowed = false;
    });
    ASSERT_TRUE(UntilReady());
    // About 10 of the 20 seconds have passed: the ad is loaded, but the timer refuses it.
    host.Advance(10);
    InFrame([&] { ads->ShowInterstitialAd(); });
    EXPECT_EQ(log.Count("Interstitial ad is not ready yet."), 1);
    EXPECT_FALSE(Runtime::Get().paused());

    // The timer is game time: it stands still at time scale 0
    const float before = ads->elapsedTime();
    Time::SetTimeScale(0);
    // 30 seconds of frames would be more than enough for the timer if it did not follow the time
    // scale.
    host.Advance(30);
    EXPECT_FLOAT_EQ(ads->elapsedTime(), before);
    EXPECT_FALSE(ads->FlagInterstitial());
    Time::SetTimeScale(1);

    ASSERT_TRUE(host.RunUntil([&] { return ads->FlagInterstitial(); }, 60 * 15));
    EXPECT_NEAR(Time::time(), 20.0, 0.05);
    // The second show does not wait for the flag again: with ResetOnADShowed off, the timer stays
    // run out.
    for (int show = 0; show < 2; ++show) {
        ASSERT_TRUE(host.RunUntil([&] { return !ads->isInterstitialLoading(); }, 60));
        InFrame([&] { ads->ShowInterstitialAd(); });
        EXPECT_TRUE(Runtime::Get().paused()) << "show " << show;
        ASSERT_TRUE(UntilResumed());
        // Loaded and allowed by the timer, but the last ad has only just gone: 10 quiet seconds
        const double endedAt = Time::realtimeSinceStartup();
        // Half a second short of the 10 quiet seconds, so this show is held back; the wait at the
        // end of the loop lets the next one through.
        host.Advance(9.5);
        InFrame([&] { ads->ShowInterstitialAd(); });
        EXPECT_FALSE(Runtime::Get().paused()) << "show " << show;
        ASSERT_TRUE(host.RunUntil([&] { return Time::realtimeSinceStartup() >= endedAt + 10; }, 60));
    }
    EXPECT_EQ(log.Count("Showing interstitial ad."), 2);
    EXPECT_EQ(log.Count("Interstitial ad held back: "), 2);
    // One from the try at 10 seconds and one from each of the two held-back shows, which log this
    // line as well as their own.
    EXPECT_EQ(log.Count("Interstitial ad is not ready yet."), 3);
}

TEST_F(AdServiceTest, ResetOnShowRestartsTheTimerAfterAnInterstitialOrARewardedAd) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "after a rewarded ad" : "after an interstitial");
        // Drops the previous world first, so the second round starts with a timer at zero and a
        // single service.
        sim.reset();
        ads = nullptr;
        Runtime::Get().Reset();
        Create("latency=0,duration=0.5", [](ADMob& m) {
            m.ResetOnADShowed = true;
            // Longer than the 10 quiet seconds after an ad, so once the timer has run out the
            // quiet time is over as well and cannot hold back the last show.
            m.duration = 12;
        });
        ASSERT_TRUE(UntilReady());
        ASSERT_TRUE(host.RunUntil([&] { return ads->FlagInterstitial(); }, 60 * 15));
        double shownAt = 0;
        InFrame([&] {
            // Taken in the frame of the show, because the timer restarts when the ad is shown, not
            // when it closes.
            shownAt = Time::time();
            rewarded ? ads->ShowRewardedAd() : ads->ShowInterstitialAd();
        });
        EXPECT_TRUE(Runtime::Get().paused());
        EXPECT_FALSE(ads->FlagInterstitial());
        EXPECT_LT(ads->elapsedTime(), 0.05f);
        ASSERT_TRUE(UntilResumed());
        // With both formats loaded again, only the timer is left to refuse the next show.
        ASSERT_TRUE(host.RunUntil([&] { return !ads->isInterstitialLoading() && ads->IsRewardedAdReady(); }, 60));

        InFrame([&] { ads->ShowInterstitialAd(); });   // the timer has to run again first
        EXPECT_FALSE(Runtime::Get().paused());
        ASSERT_TRUE(host.RunUntil([&] { return ads->FlagInterstitial(); }, 60 * 15));
        EXPECT_NEAR(Time::time() - shownAt, 12.0, 2 * host.frameDt());
        InFrame([&] { ads->ShowInterstitialAd(); });
        EXPECT_TRUE(Runtime::Get().paused());
        UntilResumed();
    }
}

TEST_F(AdServiceTest, AFailedLoadRetriesThreeTimesWithGrowingJitteredWaitsThenStops) {
    // With fill=0 every load fails, so the service goes through its whole retry cycle.
    Create("fill=0,latency=0");
    const std::string rewardedUnit = settings.rewarded.test;
    std::vector<double> requestTimes;
    // The three waits add up to less than 2 + 4 + 8 = 14 seconds, so 30 seconds leave ample room
    // for an unwanted fifth request to show.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        // One frame at a time, so that each request gets the time of its own frame.
        host.Step();
        while (static_cast<int>(requestTimes.size()) < Requests(rewardedUnit)) requestTimes.push_back(Time::time());
    }
    ASSERT_EQ(requestTimes.size(), 4u) << "the first attempt and three retries, no fifth";
    EXPECT_EQ(ads->retryCount(AdType::Rewarded), 3);
    EXPECT_EQ(log.Count("__Rewarded ad failed to load an ad with error : No fill. (code 3)"), 4);

    // Request → failed answer (next frame) → retry wait → load queued (next frame): two frames
    // besides the wait itself, which ends on a frame boundary
    const double dt = host.frameDt();
    // Each wait is drawn from a range that doubles: 1 to 2 seconds, then 2 to 4, then 4 to 8.
    const double lower[] = {1, 2, 4}, upper[] = {2, 4, 8};
    for (int k = 0; k < 3; ++k) {
        double wait = requestTimes[k + 1] - requestTimes[k] - 2 * dt;
        EXPECT_GE(wait, lower[k] - 1e-4) << "retry " << k + 1;
        // One frame more than the upper bound, as a wait that runs out between two frames ends at
        // the later one.
        EXPECT_LT(wait, upper[k] + dt + 1e-4) << "retry " << k + 1;
    }

    // A rewarded ad asked for now clears the dead end and starts a fresh cycle
    InFrame([&] { ads->ShowRewardedAd(); });
    EXPECT_EQ(log.Count("Reward AD Deadlock Clear"), 1);
    // Back to 0 at once; the fifth request then fails within the next two frames, which makes the
    // count 1.
    EXPECT_EQ(ads->retryCount(AdType::Rewarded), 0);
    host.Step(2);
    EXPECT_EQ(Requests(rewardedUnit), 5);
    EXPECT_EQ(ads->retryCount(AdType::Rewarded), 1);

    // The interstitial is cleared the same way; the app-open ad has no such path
    InFrame([&] { ads->ShowInterstitialAd(); });
    host.Step(2);
    EXPECT_EQ(Requests(settings.interstitial.test), 5);
    // Still the first attempt and its three retries: asking for the other formats does not revive
    // this one.
    EXPECT_EQ(Requests(settings.appOpen.test), 4);
}

TEST_F(AdServiceTest, RetryWaitsAndTheLoadFailedPanelStandStillAtTimeScaleZero) {
    Create("fill=0,latency=0");
    host.Step(3);   // first attempts failed, retries waiting
    ASSERT_EQ(Requests(settings.rewarded.test), 1);
    // Opens the panel while a retry is still waiting. The request count stays at 1, so such a show
    // starts no load of its own.
    InFrame([&] { ads->ShowRewardedAd(); });
    Time::SetTimeScale(0);
    host.Advance(10);
    EXPECT_EQ(Requests(settings.rewarded.test), 1);
    ASSERT_TRUE(ads->loadFailedPanel());
    EXPECT_TRUE(ads->loadFailedPanel()->activeSelf());
    Time::SetTimeScale(1);
    // Just over the panel's 2 seconds and the longest first wait, also 2. The second retry needs
    // at least 1 + 2 = 3 seconds, so exactly two requests are expected.
    host.Advance(2.1);
    EXPECT_FALSE(ads->loadFailedPanel()->activeSelf());
    EXPECT_EQ(Requests(settings.rewarded.test), 2);
}

TEST_F(AdServiceTest, LoadFailedPanelShowsForTwoSecondsOnceAndIsMadeAnewAfterASceneChange) {
    // Two empty scenes, so that the panel can be lost in a change from one to the other.
    SceneManager::SetBuildOrder({{"A", [] {}}, {"B", [] {}}});
    Create("fill=0,latency=0");
    host.Step(2);
    int runs = 0;
    ADMob::AddMethodOnRewardAdComplete([&] { ++runs; });
    InFrame([&] { ads->ShowRewardedAd(); });
    Ref<GameObject> panel = ads->loadFailedPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->name, "AD_LoadFailed");
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_TRUE(panel->GetComponentInChildren<TextLabel>());
    EXPECT_EQ(GameObject::Find("AD_LoadFailed"), panel);

    host.Advance(1);
    InFrame([&] { ads->ShowRewardedAd(); });   // visible: neither restarted nor extended
    // About 1.85 seconds after the panel opened it is still up; 0.2 more takes it past 2. Had the
    // second failure restarted the wait, it would stay until about 3.
    host.Advance(0.85);
    EXPECT_TRUE(panel->activeSelf());
    host.Advance(0.2);
    EXPECT_FALSE(panel->activeSelf());
    // Closing only hides the panel; the same object serves the next failure.
    EXPECT_EQ(ads->loadFailedPanel(), panel);
    // A failure after it closed shows it for a full two seconds again
    host.Advance(0.5);
    InFrame([&] { ads->ShowRewardedAd(); });
    host.Advance(1.5);
    EXPECT_TRUE(panel->activeSelf());
    host.Advance(0.6);
    EXPECT_FALSE(panel->activeSelf());
    // A failed show neither runs the completion nor drops it.
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(ADMob::OnRewardAdComplete.empty());

    // The panel belongs to the scene it was made in
    InFrame([&] { ads->ShowRewardedAd(); });
    SceneManager::LoadScene("B");
    host.Step();
    // The panel went with its scene, while the service outlives the change.
    EXPECT_FALSE(panel);
    EXPECT_TRUE(ads);
    // The old wait has about a second left when the new panel opens. After 1.5 more it has run out
    // and the new panel is still up; another 0.6 takes the new one past its own 2 seconds.
    host.Advance(1);
    InFrame([&] { ads->ShowRewardedAd(); });
    ASSERT_TRUE(ads->loadFailedPanel());
    EXPECT_TRUE(ads->loadFailedPanel()->activeSelf());
    // The wait of the old scene's panel ends meanwhile, and leaves the new one alone
    host.Advance(1.5);
    EXPECT_TRUE(ads->loadFailedPanel()->activeSelf());
    host.Advance(0.6);
    EXPECT_FALSE(ads->loadFailedPanel()->activeSelf());
}

TEST_F(AdServiceTest, NoAppOpenAdOnTheReturnFromAnInterstitialButOnTheReturnAfterThat) {
    // Without the timer the interstitial can be shown as soon as it is loaded.
    Create("latency=0,duration=0.5", [](ADMob& m) { m.EnableTimedInterstitalAds = false; });
    ASSERT_TRUE(UntilReady());
    InFrame([&] { ads->ShowInterstitialAd(); });
    ASSERT_TRUE(UntilResumed());
    // The end of the interstitial is a return to the app as well, and these frames would show an
    // app-open ad started by it.
    host.Step(5);
    EXPECT_EQ(log.Count("Showing app open ad."), 0);
    EXPECT_FALSE(ads->isADShowing);

    // The player leaves the app and comes back at once: too soon after the interstitial
    Application::RequestPause(true);
    host.Step(30);
    Application::RequestPause(false);
    host.Step(5);
    EXPECT_EQ(log.Count("Showing app open ad."), 0);
    // Exactly one line: the return from the interstitial itself was passed over without it, and
    // only the real return was held back.
    EXPECT_EQ(log.Count("App open ad held back: "), 1);

    // Leaves again and comes back ten seconds after the interstitial
    Application::RequestPause(true);
    host.Step(60 * 10);
    Application::RequestPause(false);
    host.Step();
    EXPECT_EQ(log.Count("Showing app open ad."), 1);
    EXPECT_TRUE(ads->isADShowing);
    // The ad is announced in the first frame after the return, and the runtime is paused by the
    // next.
    host.Step();
    EXPECT_TRUE(Runtime::Get().paused());
    ASSERT_TRUE(UntilResumed());
    host.Step(5);
    // Closing the app-open ad is again a return and must not open another, or the ads would follow
    // each other without end.
    EXPECT_EQ(log.Count("Showing app open ad."), 1);
    EXPECT_EQ(log.Count("App open ad full screen content closed."), 1);
}

TEST_F(AdServiceTest, ASecondServiceDestroysItselfAndLeavesTheFirstInCharge) {
    Create("latency=0");
    ASSERT_TRUE(UntilReady());
    // Taken before the second service exists; a load started by it would raise the count, since
    // both share this SDK.
    const int loads = sim->stats().loads;
    Ref<ADMob> second = GameObject::Create("ADMob (2)")->AddComponent<ADMob>();
    second->sdk = sim;
    host.Step(3);
    EXPECT_FALSE(second);
    EXPECT_EQ(ADMob::Instance(), ads);
    EXPECT_EQ(sim->stats().loads, loads);
    // The persistent scene is not unloaded with the others, which is how the service lives through
    // scene changes.
    EXPECT_EQ(&ads->gameObject().scene(), &Runtime::Get().persistentScene());
}
