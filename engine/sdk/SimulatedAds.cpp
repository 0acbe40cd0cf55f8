#include "engine/sdk/SimulatedAds.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/sdk/SdkThreads.h"
#include "engine/time/Time.h"

namespace velmoro {

namespace {

// The headless screen; a banner's density-independent size is scaled by a phone-like density
constexpr float kScreenWidth = 1080, kScreenHeight = 1920, kDensity = 3;
constexpr float kCloseSize = 120, kCloseMargin = 40;
// The "close" viewer gives an ad this long at most before closing it
constexpr double kCloseEarlyAfter = 1.0;
// An ad screen takes no click in its first second: a tap that lands on an ad which has just come up
// under the finger was meant for the game (networks count such clicks against the app)
constexpr double kClickGuardSeconds = 1.0;

// Error codes the network answers with
enum ErrorCode { kInternal = 0, kInvalidRequest = 1, kNetworkError = 2, kNoFill = 3, kShowFailed = 4 };

// A request made while offline fails as on a device without a network: no fill, a network error
const AdError kOffline{kNetworkError, "Network error."};

// One loaded full-screen ad as the network sees it. Shared by the ad object the game holds and
// the answers that fire its events.
struct SimAdState {
    AdFormat format;
    std::string adUnitId;
    AdResponseInfo info;
    uint64_t generation = 0;
    std::weak_ptr<SimulatedAds::Core> core;
    std::atomic<bool> shown{false};
    std::atomic<bool> destroyed{false};

    mutable std::mutex mutex;
    FullScreenAdEvents events;

    template <class Member, class... Args>
    void Fire(Member FullScreenAdEvents::*handler, Args&&... args) {
        Member fn;
        {
            std::lock_guard lock(mutex);
            fn = events.*handler;
        }
        if (fn) fn(std::forward<Args>(args)...);
    }
};

struct SimBannerState {
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    std::weak_ptr<SimulatedAds::Core> core;
    std::atomic<bool> loaded{false};
    std::atomic<bool> visible{true};
    std::atomic<bool> destroyed{false};

    mutable std::mutex mutex;
    BannerViewEvents events;
    AdResponseInfo info;

    template <class Member, class... Args>
    void Fire(Member BannerViewEvents::*handler, Args&&... args) {
        Member fn;
        {
            std::lock_guard lock(mutex);
            fn = events.*handler;
        }
        if (fn) fn(std::forward<Args>(args)...);
    }
};

// Every live network; the frame hooks are installed once and serve them all. Never freed, so a
// network destroyed during exit still finds it.
std::vector<SimulatedAds*>& LiveNetworks() {
    static auto* live = new std::vector<SimulatedAds*>();
    return *live;
}

} // namespace

// [SECTION] The network core: worker thread, answers, the ad on screen

struct SimulatedAds::Core {
    struct Answer {
        double at;
        uint64_t seq;   // request order breaks ties, so equal due times replay the same
        std::function<void()> fire;
    };
    struct OnScreen {
        std::shared_ptr<SimAdState> ad;
        AdRewardCallback onReward;
        double shownAt = 0, endAt = 0;
        float duration = 0;
        bool watched = false;   // ends with the reward
    };

    mutable std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false, stopping = false;
    // Without worker threads the jobs run on the main thread as they are posted; draining: a job
    // is running (a job it posts waits its turn, as on the worker)
    const bool threaded = SdkWorkerThreads();
    bool draining = false;
    std::thread worker;
    std::thread::id mainThread, workerThread;

    // Below: written by jobs on the worker, read by the main thread, all under the mutex
    AdsSettings settings;
    std::mt19937_64 rng;
    std::vector<Answer> answers;
    uint64_t nextSeq = 0;
    double clock = 0;   // host time of the latest hand-over (the time of requests made by answers)
    std::atomic<uint64_t> generation{0};
    std::optional<OnScreen> onScreen;
    bool interactive = false;
    bool resumeApp = false;
    std::vector<std::weak_ptr<SimBannerState>> banners;
    Stats stats;
    std::vector<std::string> units;
    uint64_t nextResponse = 1;

    Core(AdsSettings s, uint64_t seed) : settings(std::move(s)), rng(seed) {
        mainThread = std::this_thread::get_id();
        if (threaded) worker = std::thread([this] { Run(); });
    }

    void Run() {
        std::unique_lock lock(mutex);
        workerThread = std::this_thread::get_id();
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            auto job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            lock.unlock();
            job();
            lock.lock();
            busy = false;
            if (jobs.empty()) idle.notify_all();
        }
    }

    void Stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            jobs.clear();
        }
        wake.notify_all();
        idle.notify_all();
        if (worker.joinable()) worker.join();
    }

    bool OnWorker() const {
        std::lock_guard lock(mutex);
        return threaded ? std::this_thread::get_id() == workerThread : draining;
    }

    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            jobs.push_back(std::move(job));
            if (!threaded && draining) return;
        }
        if (threaded) {
            wake.notify_one();
            return;
        }
        std::unique_lock lock(mutex);
        draining = true;
        while (!jobs.empty() && !stopping) {
            auto next = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            next();
            lock.lock();
        }
        draining = false;
    }

    // Until the worker has run every job posted so far (and those they posted). On the worker
    // itself (a query made from an answer) there is nothing to wait for: it would wait for itself.
    void WaitIdle() {
        std::unique_lock lock(mutex);
        if (!threaded || std::this_thread::get_id() == workerThread) return;   // without: all ran already
        idle.wait(lock, [this] { return stopping || (jobs.empty() && !busy); });
    }

    // A job whose result the caller needs now; run in place when the caller is the worker itself
    void RunNow(std::function<void()> job) {
        if (OnWorker()) {
            job();
            return;
        }
        Post(std::move(job));
        WaitIdle();
    }

    // The host time a request is made at. Only the main thread reads the clock; requests made by
    // answers (on the worker) are made at the time of the hand-over that delivered them.
    double RequestTime() const {
        std::lock_guard lock(mutex);
        if (std::this_thread::get_id() == mainThread && !draining) return Time::realtimeSinceStartup();
        return clock;
    }

    // --- Worker side, mutex held ---
    double Unit() { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }
    double Latency() { return settings.latency * (0.75 + 0.5 * Unit()); }
    // The last kMaxUnits requests' units, oldest first (a long session must not grow without end)
    static constexpr size_t kMaxUnits = 4096;
    void RecordUnit(const std::string& unit) {
        if (units.size() >= kMaxUnits) units.erase(units.begin(), units.begin() + kMaxUnits / 2);
        units.push_back(unit);
    }

    void Schedule(double at, std::function<void()> fire) { answers.push_back({at, nextSeq++, std::move(fire)}); }
    AdResponseInfo Response(const std::string& unit) {
        return {"sim-" + std::to_string(nextResponse++), unit, "simulated network"};
    }

    // A load: draws the fill and the latency; its answer calls onLoaded with an ad or an error.
    // `offline` is read when the request is made, on the main thread
    template <class Ad, class Make>
    void Load(AdFormat format, const std::string& unit, AdLoadCallback<Ad> onLoaded, Make make, double at, bool offline) {
        std::lock_guard lock(mutex);
        ++stats.loads;
        RecordUnit(unit);
        bool filled = Unit() < settings.fill;
        double due = at + Latency();
        if (unit.empty()) {
            Schedule(due, [onLoaded] { onLoaded(nullptr, AdError{kInvalidRequest, "Invalid ad unit identifier."}); });
            return;
        }
        if (offline || !filled) {
            Schedule(due, [onLoaded, offline] { onLoaded(nullptr, offline ? kOffline : AdError{kNoFill, "No fill."}); });
            return;
        }
        ++stats.filled;
        auto state = std::make_shared<SimAdState>();
        state->format = format;
        state->adUnitId = unit;
        state->info = Response(unit);
        state->generation = generation;
        std::shared_ptr<Ad> ad = make(state);
        Schedule(due, [onLoaded, ad] { onLoaded(ad, std::nullopt); });
    }

    void Show(const std::shared_ptr<SimAdState>& ad, AdRewardCallback onReward, bool wasShown, double at, bool* presented) {
        std::lock_guard lock(mutex);
        double failDraw = Unit();
        std::optional<AdError> error;
        if (ad->destroyed) error = AdError{kInternal, "The ad was destroyed."};
        else if (wasShown) error = AdError{kShowFailed, "The ad has already been shown."};
        else if (ad->generation != generation) error = AdError{kInternal, "The ad has expired."};
        else if (onScreen) error = AdError{kShowFailed, "Another full-screen ad is on screen."};
        else if (failDraw < settings.failOpen) error = AdError{kShowFailed, "The ad failed to show."};
        if (error) {
            ++stats.failedOpen;
            Schedule(at, [ad, e = *error] { ad->Fire(&FullScreenAdEvents::OnAdFullScreenContentFailed, e); });
            return;
        }
        OnScreen s;
        s.ad = ad;
        s.onReward = std::move(onReward);
        s.shownAt = at;
        s.duration = settings.DurationOf(ad->format);
        PlanViewer(s);
        onScreen = std::move(s);
        ++stats.shown;
        auto value = AdValue{1000 + static_cast<int64_t>(Unit() * 49000), "USD"};
        Schedule(at, [ad] { ad->Fire(&FullScreenAdEvents::OnAdFullScreenContentOpened); });
        Schedule(at, [ad] { ad->Fire(&FullScreenAdEvents::OnAdImpressionRecorded); });
        Schedule(at, [ad, value] { ad->Fire(&FullScreenAdEvents::OnAdPaid, value); });
        *presented = true;
    }

    void PlanViewer(OnScreen& s) {
        if (interactive) {
            s.endAt = std::numeric_limits<double>::infinity();
            return;
        }
        AdViewer v = settings.viewer;
        if (v == AdViewer::Random) {
            bool watch = Unit() < 0.5;
            double closeAt = Unit() * s.duration;
            s.watched = watch;
            s.endAt = s.shownAt + (watch ? s.duration : closeAt);
            return;
        }
        s.watched = v == AdViewer::Watch;
        s.endAt = s.shownAt + (s.watched ? s.duration : std::min<double>(kCloseEarlyAfter, s.duration * 0.5));
    }

    // The viewer is done: the reward if earned, then the closed event, then the app resumes
    void EndShow(double at) {
        OnScreen s = std::move(*onScreen);
        onScreen.reset();
        bool rewarded = s.ad->format == AdFormat::Rewarded || s.ad->format == AdFormat::RewardedInterstitial;
        if (rewarded && s.watched && s.onReward) {
            ++stats.rewards;
            Schedule(at, [cb = s.onReward] { cb(AdReward{"reward", 1}); });
        }
        auto ad = s.ad;
        Schedule(at, [ad] { ad->Fire(&FullScreenAdEvents::OnAdFullScreenContentClosed); });
        resumeApp = true;
    }

    bool HasWork(double now, bool viewerMayAct) const {
        if (!jobs.empty() || busy) return true;
        if (viewerMayAct && onScreen && now >= onScreen->endAt) return true;
        for (auto& a : answers)
            if (a.at <= now) return true;
        return false;
    }

    // The hand-over at the start of a frame (or a paused tick): runs on the worker
    void HandOver(double now, bool viewerMayAct) {
        std::vector<Answer> due;
        {
            std::lock_guard lock(mutex);
            clock = now;
            if (viewerMayAct && onScreen && now >= onScreen->endAt) EndShow(now);
            auto split = std::stable_partition(answers.begin(), answers.end(), [now](const Answer& a) { return a.at > now; });
            due.assign(std::make_move_iterator(split), std::make_move_iterator(answers.end()));
            answers.erase(split, answers.end());
        }
        std::sort(due.begin(), due.end(), [](const Answer& a, const Answer& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
        for (auto& a : due) a.fire();
    }

    void Pump() {
        double now = Time::realtimeSinceStartup();
        // The viewer acts on an ad only once the app has paused for it, so an ad always pauses the
        // app, however short; unless the pause was called off meanwhile (the ad must not stay up)
        bool viewerMayAct = Runtime::Get().paused() || !Application::pauseRequested();
        {
            std::lock_guard lock(mutex);
            if (stopping || !HasWork(now, viewerMayAct)) return;
        }
        Post([this, now, viewerMayAct] { HandOver(now, viewerMayAct); });
        WaitIdle();
        bool resume = false;
        {
            std::lock_guard lock(mutex);
            resume = std::exchange(resumeApp, false);
        }
        if (resume) Application::RequestPause(false);
    }

    // Runtime::Reset: a new run; answers of the old one never arrive and its ads cannot show.
    // The dropped answers go back to the caller, to be freed outside the lock and the hook's loop
    // (they may hold the last reference to anything, this network included).
    std::vector<Answer> OnReset() {
        WaitIdle();
        std::lock_guard lock(mutex);
        std::vector<Answer> dropped = std::move(answers);
        answers.clear();
        onScreen.reset();
        resumeApp = false;
        banners.clear();
        stats = {};
        units.clear();
        ++generation;
        return dropped;
    }
};

namespace {

// [SECTION] Ad objects

template <class Base>
class SimFullScreenAd : public Base {
public:
    explicit SimFullScreenAd(std::shared_ptr<SimAdState> s) : state_(std::move(s)) {}
    AdFormat format() const override { return state_->format; }
    bool CanShowAd() const override {
        auto core = state_->core.lock();
        return core && !state_->shown && !state_->destroyed && state_->generation == core->generation;
    }
    void Destroy() override { state_->destroyed = true; }
    AdResponseInfo GetResponseInfo() const override { return state_->info; }
    void SetEvents(FullScreenAdEvents events) override {
        std::lock_guard lock(state_->mutex);
        state_->events = std::move(events);
    }

protected:
    void ShowWith(AdRewardCallback onReward) {
        bool wasShown = state_->shown.exchange(true);
        auto core = state_->core.lock();
        if (!core) return;
        double at = core->RequestTime();
        bool presented = false;
        auto state = state_;
        core->RunNow([&, state] { core->Show(state, std::move(onReward), wasShown, at, &presented); });
        if (presented) Application::RequestPause(true);
    }
    std::shared_ptr<SimAdState> state_;
};

class SimInterstitial final : public SimFullScreenAd<InterstitialAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show() override { ShowWith({}); }
};
class SimAppOpen final : public SimFullScreenAd<AppOpenAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show() override { ShowWith({}); }
};
class SimRewarded final : public SimFullScreenAd<RewardedAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show(AdRewardCallback onUserEarnedReward) override { ShowWith(std::move(onUserEarnedReward)); }
};
class SimRewardedInterstitial final : public SimFullScreenAd<RewardedInterstitialAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show(AdRewardCallback onUserEarnedReward) override { ShowWith(std::move(onUserEarnedReward)); }
};

class SimBanner final : public BannerView {
public:
    explicit SimBanner(std::shared_ptr<SimBannerState> s) : state_(std::move(s)) {}

    void LoadAd(const AdRequest&) override {
        auto core = state_->core.lock();
        if (!core || state_->destroyed) return;
        double at = core->RequestTime();
        const bool offline = Reachability::forcedOffline();
        auto state = state_;
        SimulatedAds::Core* c = core.get();
        core->Post([c, state, at, offline] {
            std::lock_guard lock(c->mutex);
            ++c->stats.loads;
            c->RecordUnit(state->adUnitId);
            bool filled = c->Unit() < c->settings.fill && !state->adUnitId.empty() && !offline;
            double due = at + c->Latency();
            if (!filled) {
                AdError e = state->adUnitId.empty() ? AdError{kInvalidRequest, "Invalid ad unit identifier."}
                            : offline               ? kOffline
                                                    : AdError{kNoFill, "No fill."};
                c->Schedule(due, [state, e] {
                    if (!state->destroyed) state->Fire(&BannerViewEvents::OnBannerAdLoadFailed, e);
                });
                return;
            }
            ++c->stats.filled;
            AdResponseInfo info = c->Response(state->adUnitId);
            auto value = AdValue{100 + static_cast<int64_t>(c->Unit() * 900), "USD"};
            c->Schedule(due, [state, info, value] {
                if (state->destroyed) return;
                {
                    std::lock_guard l(state->mutex);
                    state->info = info;
                }
                state->loaded = true;
                state->Fire(&BannerViewEvents::OnBannerAdLoaded);
                state->Fire(&BannerViewEvents::OnAdImpressionRecorded);
                state->Fire(&BannerViewEvents::OnAdPaid, value);
            });
        });
    }
    void Show() override { state_->visible = true; }
    void Hide() override { state_->visible = false; }
    void Destroy() override { state_->destroyed = true; }
    AdResponseInfo GetResponseInfo() const override {
        std::lock_guard lock(state_->mutex);
        return state_->info;
    }
    void SetEvents(BannerViewEvents events) override {
        std::lock_guard lock(state_->mutex);
        state_->events = std::move(events);
    }

private:
    std::shared_ptr<SimBannerState> state_;
};

} // namespace

// [SECTION] SimulatedAds

void SimulatedAds::InstallHooks() {
    auto& rt = Runtime::Get();
    void (*pumpAll)() = [] {
        for (auto* sim : LiveNetworks()) sim->Pump();
    };
    rt.AddHookOnce(Runtime::Hook::FrameStart, pumpAll);
    rt.AddHookOnce(Runtime::Hook::Paused, pumpAll);
    rt.AddHookOnce(Runtime::Hook::Reset, [] {
        std::vector<Core::Answer> dropped;
        for (auto* sim : LiveNetworks()) {
            auto answers = sim->core_->OnReset();
            for (auto& a : answers) dropped.push_back(std::move(a));
        }
    });
}

SimulatedAds::SimulatedAds(AdsSettings settings, uint64_t seed) : core_(std::make_shared<Core>(std::move(settings), seed)) {
    InstallHooks();
    LiveNetworks().push_back(this);
}

SimulatedAds::~SimulatedAds() {
    auto& live = LiveNetworks();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    core_->Stop();
}

void SimulatedAds::Initialize(std::function<void(const AdsInitStatus&)> onComplete) {
    double at = core_->RequestTime();
    Core* c = core_.get();
    c->Post([c, at, onComplete = std::move(onComplete)] {
        std::lock_guard lock(c->mutex);
        c->Schedule(at + c->Latency(), [onComplete] {
            if (onComplete) onComplete(AdsInitStatus{true, "simulated network ready"});
        });
    });
}

namespace {
template <class Sim, class Ad>
auto Maker(const std::shared_ptr<SimulatedAds::Core>& core) {
    std::weak_ptr<SimulatedAds::Core> weak = core;
    return [weak](std::shared_ptr<SimAdState> s) -> std::shared_ptr<Ad> {
        s->core = weak;
        return std::make_shared<Sim>(std::move(s));
    };
}
} // namespace

void SimulatedAds::LoadInterstitialAd(const std::string& adUnitId, const AdRequest&, AdLoadCallback<InterstitialAd> onLoaded) {
    double at = core_->RequestTime();
    const bool offline = Reachability::forcedOffline();
    Core* c = core_.get();
    c->Post([c, at, offline, adUnitId, onLoaded = std::move(onLoaded), make = Maker<SimInterstitial, InterstitialAd>(core_)] {
        c->Load<InterstitialAd>(AdFormat::Interstitial, adUnitId, onLoaded, make, at, offline);
    });
}

void SimulatedAds::LoadRewardedAd(const std::string& adUnitId, const AdRequest&, AdLoadCallback<RewardedAd> onLoaded) {
    double at = core_->RequestTime();
    const bool offline = Reachability::forcedOffline();
    Core* c = core_.get();
    c->Post([c, at, offline, adUnitId, onLoaded = std::move(onLoaded), make = Maker<SimRewarded, RewardedAd>(core_)] {
        c->Load<RewardedAd>(AdFormat::Rewarded, adUnitId, onLoaded, make, at, offline);
    });
}

void SimulatedAds::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                              AdLoadCallback<RewardedInterstitialAd> onLoaded) {
    double at = core_->RequestTime();
    const bool offline = Reachability::forcedOffline();
    Core* c = core_.get();
    c->Post([c, at, offline, adUnitId, onLoaded = std::move(onLoaded),
             make = Maker<SimRewardedInterstitial, RewardedInterstitialAd>(core_)] {
        c->Load<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, onLoaded, make, at, offline);
    });
}

void SimulatedAds::LoadAppOpenAd(const std::string& adUnitId, const AdRequest&, AdLoadCallback<AppOpenAd> onLoaded) {
    double at = core_->RequestTime();
    const bool offline = Reachability::forcedOffline();
    Core* c = core_.get();
    c->Post([c, at, offline, adUnitId, onLoaded = std::move(onLoaded), make = Maker<SimAppOpen, AppOpenAd>(core_)] {
        c->Load<AppOpenAd>(AdFormat::AppOpen, adUnitId, onLoaded, make, at, offline);
    });
}

std::shared_ptr<BannerView> SimulatedAds::CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) {
    auto state = std::make_shared<SimBannerState>();
    state->adUnitId = adUnitId;
    state->size = size;
    state->position = position;
    state->core = core_;
    {
        std::lock_guard lock(core_->mutex);
        // Banners of earlier scenes are gone: forget them, so a long session keeps a short list
        auto& banners = core_->banners;
        banners.erase(std::remove_if(banners.begin(), banners.end(), [](const auto& b) { return b.expired(); }),
                      banners.end());
        banners.push_back(state);
    }
    return std::make_shared<SimBanner>(state);
}

void SimulatedAds::SetSettings(const AdsSettings& settings) {
    // Through the worker's queue, so requests made before the call are answered under the old ones
    Core* c = core_.get();
    c->Post([c, settings] {
        std::lock_guard lock(c->mutex);
        c->settings = settings;
    });
}

AdsSettings SimulatedAds::settings() const {
    core_->WaitIdle();
    std::lock_guard lock(core_->mutex);
    return core_->settings;
}

SimulatedAds::Screen SimulatedAds::screen() const {
    double now = Time::realtimeSinceStartup();
    std::lock_guard lock(core_->mutex);
    Screen s;
    s.bounds = {0, 0, kScreenWidth, kScreenHeight};
    s.closeButton = {kScreenWidth - kCloseMargin - kCloseSize, kCloseMargin, kCloseSize, kCloseSize};
    if (!core_->onScreen) return s;
    auto& on = *core_->onScreen;
    s.showing = true;
    s.format = on.ad->format;
    s.adUnitId = on.ad->adUnitId;
    s.duration = on.duration;
    s.secondsLeft = static_cast<float>(std::max(0.0, on.shownAt + on.duration - now));
    return s;
}

std::vector<SimulatedAds::BannerStrip> SimulatedAds::visibleBanners() const {
    std::lock_guard lock(core_->mutex);
    std::vector<BannerStrip> out;
    for (auto& weak : core_->banners) {
        auto b = weak.lock();
        if (!b || b->destroyed || !b->loaded || !b->visible) continue;
        float w = static_cast<float>(b->size.width) * kDensity, h = static_cast<float>(b->size.height) * kDensity;
        float y = b->position == AdPosition::Bottom ? kScreenHeight - h : 0;
        out.push_back({b->adUnitId, Rect{(kScreenWidth - w) / 2, y, w, h}});
    }
    return out;
}

void SimulatedAds::SetInteractive(bool interactive) {
    std::lock_guard lock(core_->mutex);
    core_->interactive = interactive;
}

namespace {
bool RefusedAsAccidental(double shownAt, double now) {
    if (now >= shownAt + kClickGuardSeconds) return false;
    Log::Info("simulated ads: a click in the ad's first second is refused (an accidental click)");
    return true;
}
} // namespace

void SimulatedAds::PressClose() {
    double now = Time::realtimeSinceStartup();
    std::lock_guard lock(core_->mutex);
    if (!core_->onScreen) return;
    auto& on = *core_->onScreen;
    if (RefusedAsAccidental(on.shownAt, now)) return;
    on.watched = now >= on.shownAt + on.duration;
    on.endAt = now;
}

void SimulatedAds::ClickAd() {
    double at = core_->RequestTime();
    {
        std::lock_guard lock(core_->mutex);
        if (core_->onScreen && RefusedAsAccidental(core_->onScreen->shownAt, Time::realtimeSinceStartup())) return;
    }
    Core* c = core_.get();
    c->Post([c, at] {
        std::lock_guard lock(c->mutex);
        if (!c->onScreen) return;
        auto ad = c->onScreen->ad;
        c->Schedule(at, [ad] { ad->Fire(&FullScreenAdEvents::OnAdClicked); });
    });
}

SimulatedAds::Stats SimulatedAds::stats() const {
    core_->WaitIdle();
    std::lock_guard lock(core_->mutex);
    return core_->stats;
}

std::vector<std::string> SimulatedAds::requestedUnits() const {
    core_->WaitIdle();
    std::lock_guard lock(core_->mutex);
    return core_->units;
}

void SimulatedAds::Pump() { core_->Pump(); }

} // namespace velmoro
