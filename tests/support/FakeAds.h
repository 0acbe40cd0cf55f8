#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/sdk/AdsSdk.h"

// Header only, so the benchmarks use the same fake without linking the test framework
namespace velmoro::test {

// A loaded full-screen ad whose events the caller fires from any thread, as a real SDK's threads
// would. It shows once, unless `reusable` (then the same ad can show again and again).
template <class Base>
class FakeAd : public Base {
public:
    explicit FakeAd(bool reusable = false) : reusable_(reusable) {}
    AdFormat format() const override { return AdFormat::Interstitial; }
    bool CanShowAd() const override { return reusable_ || !shown_; }
    void Destroy() override {}
    AdResponseInfo GetResponseInfo() const override { return {"fake", "unit", "test threads"}; }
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
    const bool reusable_;
    std::atomic<bool> shown_{false};
    std::mutex mutex_;
    FullScreenAdEvents events_;
};

class FakeInterstitial final : public FakeAd<InterstitialAd> {
public:
    using FakeAd::FakeAd;
    void Show() override { shown_ = true; }
};

class FakeAppOpen final : public FakeAd<AppOpenAd> {
public:
    using FakeAd::FakeAd;
    AdFormat format() const override { return AdFormat::AppOpen; }
    void Show() override { shown_ = true; }
};

// Keeps the reward callback of its last show for the caller to fire
class FakeRewarded final : public FakeAd<RewardedAd> {
public:
    using FakeAd::FakeAd;
    AdFormat format() const override { return AdFormat::Rewarded; }
    void Show(AdRewardCallback onReward) override {
        shown_ = true;
        std::lock_guard lock(rewardMutex_);
        reward_ = std::move(onReward);
    }
    // False when no show has handed over a callback yet
    bool FireReward(const AdReward& reward) {
        AdRewardCallback f;
        {
            std::lock_guard lock(rewardMutex_);
            f = reward_;
        }
        if (f) f(reward);
        return bool(f);
    }

private:
    std::mutex rewardMutex_;
    AdRewardCallback reward_;
};

class FakeBanner final : public BannerView {
public:
    void LoadAd(const AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
    AdResponseInfo GetResponseInfo() const override { return {}; }
    void SetEvents(BannerViewEvents) override {}
};

// An ads SDK that answers no load by itself: it initialises at once and keeps each format's last
// load callback (under `mutex`) for the caller to answer, from any thread and as often as it
// likes, with no hand-over to the frame at all. With `rewardedAnswer` set, a rewarded load is
// answered at once, inside the call, with that ad.
class FakeAds final : public AdsSdk {
public:
    void Initialize(std::function<void(const AdsInitStatus&)> onComplete) override { onComplete({}); }
    void LoadInterstitialAd(const std::string&, const AdRequest&, AdLoadCallback<InterstitialAd> cb) override {
        std::lock_guard lock(mutex);
        interstitial = std::move(cb);
    }
    void LoadRewardedAd(const std::string&, const AdRequest&, AdLoadCallback<RewardedAd> cb) override {
        if (rewardedAnswer) {
            cb(rewardedAnswer, std::nullopt);
            return;
        }
        std::lock_guard lock(mutex);
        rewarded = std::move(cb);
    }
    void LoadRewardedInterstitialAd(const std::string&, const AdRequest&, AdLoadCallback<RewardedInterstitialAd>) override {}
    void LoadAppOpenAd(const std::string&, const AdRequest&, AdLoadCallback<AppOpenAd> cb) override {
        std::lock_guard lock(mutex);
        appOpen = std::move(cb);
    }
    std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override {
        return std::make_shared<FakeBanner>();
    }

    std::shared_ptr<RewardedAd> rewardedAnswer;
    std::mutex mutex;
    AdLoadCallback<InterstitialAd> interstitial;
    AdLoadCallback<RewardedAd> rewarded;
    AdLoadCallback<AppOpenAd> appOpen;
};

} // namespace velmoro::test
