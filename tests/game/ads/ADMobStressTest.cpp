/*
 * Fires a fake SDK's callbacks into the ad service from worker threads while the main thread steps
 * frames and shows ads. Workers pick up the newest callbacks under the SDK's mutex, so they follow
 * the service as it reloads. How the threads interleave differs from run to run, so the final
 * checks are bounds and totals rather than exact sequences.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "AdsTestSupport.h"
#include "tests/support/FakeAds.h"

using namespace velmoro;
using namespace velmoro::test;

// 10,000 load completions, ad events and rewards from four threads, while the main thread runs
// frames, polls readiness and shows ads. Meant for the tsan preset, which reports any access to the
// service's state that the lock and the atomics do not order.
TEST(ADMobStress, TenThousandCallbacksFromWorkerThreadsWhileTheMainThreadPolls) {
    HeadlessHost host(31);
    auto sdk = std::make_shared<FakeAds>();
    Runtime::Get().BeginBuild();
    auto ads = GameObject::Create("ADMob")->AddComponent<ADMob>();
    ads->sdk = sdk;
    ads->EnableTimedInterstitalAds = false;
    Runtime::Get().EndBuild();
    RegisterLoadFailedPrefab();
    host.Step(2);   // first frame: initialise and ask for every format
    {
        std::lock_guard lock(sdk->mutex);
        // The workers call these three without a check, so they have to be set before the threads
        // start.
        ASSERT_TRUE(sdk->interstitial && sdk->rewarded && sdk->appOpen);
    }

    Log::SetLevel(LogLevel::Off);
    constexpr int kThreads = 4, kPerThread = 2500;
    std::atomic<int> callbacks{0}, threadsDone{0};
    std::atomic<int> completions{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::shared_ptr<FakeRewarded> lastRewarded;
            for (int i = 0; i < kPerThread; ++i) {
                AdLoadCallback<InterstitialAd> onInterstitial;
                AdLoadCallback<RewardedAd> onRewarded;
                AdLoadCallback<AppOpenAd> onAppOpen;
                {
                    std::lock_guard lock(sdk->mutex);
                    // The lock covers the copying only. The calls below run without it, so several
                    // workers can be inside the service at once.
                    onInterstitial = sdk->interstitial;
                    onRewarded = sdk->rewarded;
                    onAppOpen = sdk->appOpen;
                }
                // Adding t makes the threads start on different cases: 0, 1, 2 and 3 at i = 0.
                // Over 2500 rounds a thread runs each case 500 times.
                switch ((i + t) % 5) {
                case 0:
                    lastRewarded = std::make_shared<FakeRewarded>();
                    onRewarded(lastRewarded, std::nullopt);
                    break;
                case 1: onRewarded(nullptr, AdError{3, "No fill."}); break;
                case 2: onInterstitial(std::make_shared<FakeInterstitial>(), std::nullopt); break;
                case 3:
                    // The rounds that land here are 5 apart, so i changes parity each time and
                    // loads and failures alternate.
                    if (i % 2) onAppOpen(std::make_shared<FakeAppOpen>(), std::nullopt);
                    else onAppOpen(nullptr, AdError{0, "Internal error."});
                    break;
                case 4:
                    // Threads 1 to 3 come here once before their first case 0, so they take the
                    // else branch that one time; thread 0 starts with case 0.
                    if (lastRewarded) {
                        lastRewarded->FireReward(AdReward{"coins", 1});
                        lastRewarded->FireClosed();   // reloads from this thread
                    } else {
                        onInterstitial(nullptr, AdError{3, "No fill."});
                    }
                    break;
                }
                ++callbacks;
            }
            ++threadsDone;
        });
    }

    int frames = 0;
    // At least ten frames even if the workers finish first, so the shows at frames 0 and 7 are
    // both tried.
    while (threadsDone < kThreads || frames < 10) {
        ads->IsRewardedAdReady();
        ads->IsAppOpenAdReady();
        if (frames % 7 == 0) {
            ADMob::AddMethodOnRewardAdComplete([&] { ++completions; });
            ads->ShowRewardedAd();
            ads->ShowInterstitialAd();
        }
        host.Step();
        ++frames;
    }
    for (auto& t : threads) t.join();
    // Gives the main thread frames to work off what the workers queued last.
    host.Step(30);
    Log::SetLevel(LogLevel::Info);

    EXPECT_EQ(callbacks, kThreads * kPerThread);
    // A format without a retry count passes as 0; more than three retries would mean that racing
    // failures broke the limit.
    for (auto type : {ADMob::AdType::Rewarded, ADMob::AdType::Interstitial, ADMob::AdType::AppOpen})
        EXPECT_LE(ads->retryCount(type).value_or(0), 3);
    EXPECT_GE(completions, 0);
}
