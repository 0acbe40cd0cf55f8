#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/sdk/SimulatedAds.h"
#include "game/ads/ADMob.h"
#include "tests/support/FakeAds.h"

using namespace velmoro;

namespace {

// The rewarded load is answered at once with the one ad, which can show again and again;
// everything else stays unanswered
std::shared_ptr<test::FakeAds> HandOffSdk(const std::shared_ptr<test::FakeRewarded>& ad) {
    auto sdk = std::make_shared<test::FakeAds>();
    sdk->rewardedAnswer = ad;
    return sdk;
}

// A thread that fires the ad's reward callback each time it is asked to
class RewardThread {
public:
    explicit RewardThread(std::shared_ptr<test::FakeRewarded> ad) : ad_(std::move(ad)), thread_([this] { Run(); }) {}
    ~RewardThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // Returns once the worker has called the callback
    void FireAndWait() {
        std::unique_lock lock(mutex_);
        ++asked_;
        cv_.notify_all();
        cv_.wait(lock, [this] { return fired_ == asked_; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || fired_ < asked_; });
            if (stop_) return;
            lock.unlock();
            ad_->FireReward(AdReward{"reward", 1});
            lock.lock();
            ++fired_;
            cv_.notify_all();
        }
    }
    std::shared_ptr<test::FakeRewarded> ad_;
    std::mutex mutex_;
    std::condition_variable cv_;
    uint64_t asked_ = 0, fired_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

Ref<ADMob> MakeService(std::shared_ptr<AdsSdk> sdk) {
    Runtime::Get().BeginBuild();
    auto ads = GameObject::Create("ADMob")->AddComponent<ADMob>();
    if (auto settings = AdSettingsLoader::Load()) ads->ApplySettings(*settings);
    ads->sdk = std::move(sdk);
    Runtime::Get().EndBuild();
    return ads;
}

} // namespace

// One reward hand-off: the SDK's worker thread calls the reward callback, the main thread steps
// the two headless frames after which the pending completion has run (the frame that drains the
// main-thread queue, then the one the completion waits for). Wall time per iteration is the cost
// of one hand-off, the worker's wake-up included.
static void BM_AdRewardHandOff(benchmark::State& state) {
    Log::SetLevel(LogLevel::Off);
    {
        HeadlessHost host(1);
        auto ad = std::make_shared<test::FakeRewarded>(true);
        auto ads = MakeService(HandOffSdk(ad));
        host.Step(3);
        RewardThread worker(ad);
        int64_t completed = 0;
        for (auto _ : state) {
            ADMob::AddMethodOnRewardAdComplete([&completed] { ++completed; });
            ads->ShowRewardedAd();
            worker.FireAndWait();
            host.Step(2);
        }
        if (completed != static_cast<int64_t>(state.iterations())) state.SkipWithError("a completion did not run");
        state.counters["handoffs"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    Log::SetLevel(LogLevel::Info);
}
BENCHMARK(BM_AdRewardHandOff)->UseRealTime();

// The whole cycle on the simulated network: show, app pause, reward on the network's thread,
// close, resume, completion, reload of the next ad (latency 0, the ad closes at its first tick)
static void BM_AdRewardCycleSimulated(benchmark::State& state) {
    Log::SetLevel(LogLevel::Off);
    {
        HeadlessHost host(1);
        auto sim = std::make_shared<SimulatedAds>(*ParseAdsSettings("latency=0,duration=0,viewer=watch"));
        auto ads = MakeService(sim);
        host.RunUntil([&] { return ads->IsRewardedAdReady(); }, 100);
        int64_t completed = 0;
        int64_t ticks = 0;
        for (auto _ : state) {
            ADMob::AddMethodOnRewardAdComplete([&completed] { ++completed; });
            ads->ShowRewardedAd();
            const int64_t want = completed + 1;
            const int64_t before = host.ticks();
            host.RunUntil([&] { return completed == want && ads->IsRewardedAdReady(); }, 100);
            ticks += host.ticks() - before;
        }
        if (completed != static_cast<int64_t>(state.iterations())) state.SkipWithError("a completion did not run");
        state.counters["ticks_per_cycle"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
    }
    Log::SetLevel(LogLevel::Info);
}
BENCHMARK(BM_AdRewardCycleSimulated)->UseRealTime();
