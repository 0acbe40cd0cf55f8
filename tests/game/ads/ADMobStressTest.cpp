#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "AdsTestSupport.h"

using namespace velmoro;
using namespace velmoro::test;

namespace {

// An SDK that never answers by itself: the test's threads call its callbacks at will, as a real
// SDK's threads would, with no hand-over to the frame at all
template <class Base>
class LooseAd : public Base {
public:
    AdFormat format() const override { return AdFormat::Interstitial; }
    bool CanShowAd() const override { return !shown_; }
    void Destroy() override {}
    AdResponseInfo GetResponseInfo() const override { return {"loose", "unit", "test threads"}; }
    void SetEvents(FullScreenAdEvents events) override {
        std::lock_guard lock(mutex_);
        events_ = std::move(events);
    }
    void FireClosed() {
        std::function<void()> f;
        {
            std::lock_guard lock(mutex_);
            f = events_.OnAdFullScreenContentClosed;
        }
        if (f) f();
    }

protected:
    std::atomic<bool> shown_{false};
    std::mutex mutex_;
    FullScreenAdEvents events_;
};

class LooseInterstitial final : public LooseAd<InterstitialAd> {
public:
    void Show() override { shown_ = true; }
};
class LooseAppOpen final : public LooseAd<AppOpenAd> {
public:
    void Show() override { shown_ = true; }
};
class LooseRewarded final : public LooseAd<RewardedAd> {
public:
    void Show(AdRewardCallback onReward) override {
        shown_ = true;
        std::lock_guard lock(rewardMutex);
        reward = std::move(onReward);
    }
    std::mutex rewardMutex;
    AdRewardCallback reward;
};

class LooseBanner final : public BannerView {
public:
    void LoadAd(const AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
    AdResponseInfo GetResponseInfo() const override { return {}; }
    void SetEvents(BannerViewEvents) override {}
};

class LooseAds final : public AdsSdk {
public:
    void Initialize(std::function<void(const AdsInitStatus&)> onComplete) override { onComplete({}); }
    void LoadInterstitialAd(const std::string&, const AdRequest&, AdLoadCallback<InterstitialAd> cb) override {
        std::lock_guard lock(mutex);
        interstitial = std::move(cb);
    }
    void LoadRewardedAd(const std::string&, const AdRequest&, AdLoadCallback<RewardedAd> cb) override {
        std::lock_guard lock(mutex);
        rewarded = std::move(cb);
    }
    void LoadRewardedInterstitialAd(const std::string&, const AdRequest&, AdLoadCallback<RewardedInterstitialAd>) override {}
    void LoadAppOpenAd(const std::string&, const AdRequest&, AdLoadCallback<AppOpenAd> cb) override {
        std::lock_guard lock(mutex);
        appOpen = std::move(cb);
    }
    std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override {
        return std::make_shared<LooseBanner>();
    }

    std::mutex mutex;
    AdLoadCallback<InterstitialAd> interstitial;
    AdLoadCallback<RewardedAd> rewarded;
    AdLoadCallback<AppOpenAd> appOpen;
};

} // namespace

// 10,000 load completions, ad events and rewards from four threads, while the main thread runs
// frames, polls readiness and shows ads. Meant for the tsan preset, which reports any access to the
// service's state that the lock and the atomics do not order.
TEST(ADMobStress, TenThousandCallbacksFromWorkerThreadsWhileTheMainThreadPolls) {
    HeadlessHost host(31);
    auto sdk = std::make_shared<LooseAds>();
    Runtime::Get().BeginBuild();
    auto ads = GameObject::Create("ADMob")->AddComponent<ADMob>();
    ads->sdk = sdk;
    ads->EnableTimedInterstitalAds = false;
    Runtime::Get().EndBuild();
    RegisterLoadFailedPrefab();
    host.Step(2);   // first frame: initialise and ask for every format
    {
        std::lock_guard lock(sdk->mutex);
        ASSERT_TRUE(sdk->interstitial && sdk->rewarded && sdk->appOpen);
    }

    Log::SetLevel(LogLevel::Off);
    constexpr int kThreads = 4, kPerThread = 2500;
    std::atomic<int> callbacks{0}, threadsDone{0};
    std::atomic<int> completions{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::shared_ptr<LooseRewarded> lastRewarded;
            for (int i = 0; i < kPerThread; ++i) {
                AdLoadCallback<InterstitialAd> onInterstitial;
                AdLoadCallback<RewardedAd> onRewarded;
                AdLoadCallback<AppOpenAd> onAppOpen;
                {
                    std::lock_guard lock(sdk->mutex);
                    onInterstitial = sdk->interstitial;
                    onRewarded = sdk->rewarded;
                    onAppOpen = sdk->appOpen;
                }
                switch ((i + t) % 5) {
                case 0:
                    lastRewarded = std::make_shared<LooseRewarded>();
                    onRewarded(lastRewarded, std::nullopt);
                    break;
                case 1: onRewarded(nullptr, AdError{3, "No fill."}); break;
                case 2: onInterstitial(std::make_shared<LooseInterstitial>(), std::nullopt); break;
                case 3:
                    if (i % 2) onAppOpen(std::make_shared<LooseAppOpen>(), std::nullopt);
                    else onAppOpen(nullptr, AdError{0, "Internal error."});
                    break;
                case 4:
                    if (lastRewarded) {
                        AdRewardCallback reward;
                        {
                            std::lock_guard lock(lastRewarded->rewardMutex);
                            reward = lastRewarded->reward;
                        }
                        if (reward) reward(AdReward{"coins", 1});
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
    host.Step(30);
    Log::SetLevel(LogLevel::Info);

    EXPECT_EQ(callbacks, kThreads * kPerThread);
    for (auto type : {ADMob::AdType::Rewarded, ADMob::AdType::Interstitial, ADMob::AdType::AppOpen})
        EXPECT_LE(ads->retryCount(type).value_or(0), 3);
    EXPECT_GE(completions, 0);
}
