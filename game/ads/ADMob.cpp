#include "game/ads/ADMob.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/sdk/MessagingSdk.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "game/util/YieldInstructionCache.h"

namespace velmoro {

namespace {

// The log lines of one full-screen format, in the order the ad's life writes them
struct FormatLines {
    const char* loading;
    const char* loadFailed;   // followed by the error's text
    const char* loaded;       // followed by the response's text
    const char* paid;         // followed by "<value> <currency>."
    const char* impression;
    const char* clicked;
    const char* opened;
    const char* closed;
    const char* failedToOpen;   // followed by the error's text
};

// Indexed by ADMob::Format
constexpr FormatLines kLines[] = {
    {"Loading the interstitial ad.", "interstitial ad failed to load an ad with error : ",
     "Interstitial ad loaded with response : ", "Interstitial ad paid ", "Interstitial ad recorded an impression.",
     "Interstitial ad was clicked.", "Interstitial ad full screen content opened.",
     "Interstitial ad full screen content closed.",
     "__Interstitial ad failed to open full screen content with error : "},
    {"Loading the rewarded ad.", "__Rewarded ad failed to load an ad with error : ",
     "Rewarded ad loaded with response : ", "Rewarded ad paid ", "Rewarded ad recorded an impression.",
     "Rewarded ad was clicked.", "Rewarded ad full screen content opened.", "Rewarded ad full screen content closed.",
     "Rewarded ad failed to open full screen content with error : "},
    {"Loading the rewarded interstitial ad.", "rewarded interstitial ad failed to load an ad with error : ",
     "Rewarded interstitial ad loaded with response : ", "Rewarded interstitial ad paid ",
     "Rewarded interstitial ad recorded an impression.", "Rewarded interstitial ad was clicked.",
     "Rewarded interstitial ad full screen content opened.", "Rewarded interstitial ad full screen content closed.",
     "Rewarded interstitial ad failed to open full screen content with error : "},
    {"Loading the app open ad.", "app open ad failed to load an ad with error : ", "App open ad loaded with response : ",
     "App open ad paid ", "App open ad recorded an impression.", "App open ad was clicked.",
     "App open ad full screen content opened.", "App open ad full screen content closed.",
     "App open ad failed to open full screen content with error : "},
};

// Analytics names of the formats, indexed by ADMob::Format
constexpr const char* kFormatNames[] = {"interstitial", "rewarded", "rewarded_interstitial", "app_open"};

// The one sample keyword of the rewarded interstitial's request
constexpr const char* kRewardedInterstitialKeyword = "card-game";
constexpr float kLoadFailedSeconds = 2.0f;
// No ad the player did not ask for (interstitial, app-open) goes on screen within this many real
// seconds of another full-screen ad's show or end
constexpr double kQuietSeconds = 10.0;
constexpr int kMaxRetries = 3;

std::string Paid(const char* prefix, const AdValue& v) {
    return prefix + std::to_string(v.Value) + " " + Log::Outside(v.CurrencyCode) + ".";
}

} // namespace

// [SECTION] The side the SDK's threads touch

// Everything here may run on any thread. The ad slots and the retry counters sit behind `mutex`
// (held only to read or swap a pointer or a counter, never across an SDK call); the loading
// flags are atomic. `owner` is read on the main thread only, inside queued actions: it is how a
// queued step finds the service, and it reads as empty once the service is gone, so the step then
// does nothing. Handlers that the SDK keeps (ad events) hold this state weakly.
struct ADMob::SdkState : std::enable_shared_from_this<ADMob::SdkState> {
    mutable std::mutex mutex;
    std::shared_ptr<InterstitialAd> _interstitialAd;
    std::shared_ptr<RewardedAd> _rewardedAd;
    std::shared_ptr<RewardedInterstitialAd> _rewardedInterstitialAd;
    std::shared_ptr<AppOpenAd> _appOpenAd;
    std::map<AdType, int> _retryCount;
    std::weak_ptr<AdsSdk> sdk;   // owned by the service: an answer never ends the SDK's life
    std::string rewardedInterstitialUnit;   // the rewarded interstitial loads off the main thread
    std::atomic<bool> isRewardedLoading{false};
    std::atomic<bool> isInterstitialLoading{false};

    Ref<ADMob> owner;   // main thread only

    template <class Ad>
    std::shared_ptr<Ad>& SlotOf() {
        if constexpr (std::is_same_v<Ad, InterstitialAd>) return _interstitialAd;
        else if constexpr (std::is_same_v<Ad, RewardedAd>) return _rewardedAd;
        else if constexpr (std::is_same_v<Ad, RewardedInterstitialAd>) return _rewardedInterstitialAd;
        else return _appOpenAd;
    }
    template <class Ad>
    std::shared_ptr<Ad> Get() {
        std::lock_guard lock(mutex);
        return SlotOf<Ad>();
    }
    // Empties the format's slot and returns what it held
    std::shared_ptr<FullScreenAd> Take(Format f) {
        std::lock_guard lock(mutex);
        switch (f) {
        case Format::Interstitial: return std::move(_interstitialAd);
        case Format::Rewarded: return std::move(_rewardedAd);
        case Format::RewardedInterstitial: return std::move(_rewardedInterstitialAd);
        case Format::AppOpen: return std::move(_appOpenAd);
        }
        return nullptr;
    }
    std::shared_ptr<AdsSdk> Sdk() const {
        std::lock_guard lock(mutex);
        return sdk.lock();
    }

    // Runs `step` on the main thread during a later frame, if the service is still there
    template <class Step>
    void OnMain(Step step) {
        MainThreadQueue::Enqueue([self = shared_from_this(), step] {
            if (self->owner) step(*self->owner);
        });
    }

    void LoadBannerAd() {
        OnMain([](ADMob& m) { m.RunBannerLoad(); });
    }
    void LoadInterstitialAd() {
        if (isInterstitialLoading.exchange(true)) return;
        OnMain([](ADMob& m) { m.RunLoad(Format::Interstitial); });
    }
    void LoadRewardedAd() {
        if (isRewardedLoading.exchange(true)) return;
        OnMain([](ADMob& m) { m.RunLoad(Format::Rewarded); });
    }
    void LoadAppOpenAd() {
        OnMain([](ADMob& m) { m.RunLoad(Format::AppOpen); });
    }
    // Not queued: runs on the caller's thread
    void LoadRewardedInterstitialAd() {
        if (auto old = Take(Format::RewardedInterstitial)) old->Destroy();
        Log::Info(kLines[static_cast<int>(Format::RewardedInterstitial)].loading);
        auto network = Sdk();
        if (!network) return;
        std::string unit;
        {
            std::lock_guard lock(mutex);
            unit = rewardedInterstitialUnit;
        }
        auto self = shared_from_this();
        network->LoadRewardedInterstitialAd(
            unit, AdRequest::WithKeyword(kRewardedInterstitialKeyword),
            [self](std::shared_ptr<RewardedInterstitialAd> ad, const std::optional<AdError>& error) {
                self->OnLoaded(Format::RewardedInterstitial, std::move(ad), error);
            });
    }
    void RetryLoadAd(AdType type) {
        OnMain([type](ADMob& m) { m.RetryLoadAd(type); });
    }
    void Reload(Format f) {
        switch (f) {
        case Format::Interstitial: LoadInterstitialAd(); break;
        case Format::Rewarded: LoadRewardedAd(); break;
        case Format::RewardedInterstitial: LoadRewardedInterstitialAd(); break;
        case Format::AppOpen: LoadAppOpenAd(); break;
        }
    }

    static std::optional<AdType> RetryTypeOf(Format f) {
        switch (f) {
        case Format::Interstitial: return AdType::Interstitial;
        case Format::Rewarded: return AdType::Rewarded;
        case Format::AppOpen: return AdType::AppOpen;
        default: return std::nullopt;
        }
    }

    // The load completion, on whatever thread the SDK answers
    template <class Ad>
    void OnLoaded(Format f, std::shared_ptr<Ad> ad, const std::optional<AdError>& error) {
        const FormatLines& lines = kLines[static_cast<int>(f)];
        if (f == Format::Interstitial) isInterstitialLoading = false;
        if (f == Format::Rewarded) isRewardedLoading = false;
        const std::optional<AdType> retry = RetryTypeOf(f);
        if (!ad || error) {
            if (ad) ad->Destroy();
            Log::Error(std::string(lines.loadFailed) + (error ? error->ToString() : "no ad returned"));
            if (retry) RetryLoadAd(*retry);
            return;
        }
        Log::Info(std::string(lines.loaded) + ad->GetResponseInfo().ToString());
        {
            std::lock_guard lock(mutex);
            SlotOf<Ad>() = ad;
        }
        RegisterEventHandlers(f, *ad);
        if (retry) {
            std::lock_guard lock(mutex);
            auto it = _retryCount.find(*retry);
            if (it != _retryCount.end()) it->second = 0;
        }
    }

    void RegisterEventHandlers(Format f, FullScreenAd& ad) {
        const FormatLines* lines = &kLines[static_cast<int>(f)];
        std::weak_ptr<SdkState> weak = shared_from_this();
        FullScreenAdEvents e;
        e.OnAdPaid = [lines](const AdValue& v) { Log::Info(Paid(lines->paid, v)); };
        e.OnAdImpressionRecorded = [lines] { Log::Info(lines->impression); };
        e.OnAdClicked = [lines] { Log::Info(lines->clicked); };
        e.OnAdFullScreenContentOpened = [lines, f] {
            Log::Info(lines->opened);
            Analytics::Log("ad_shown", {{"format", kFormatNames[static_cast<int>(f)]}});
        };
        e.OnAdFullScreenContentClosed = [lines, weak, f] {
            Log::Info(lines->closed);
            if (auto self = weak.lock()) self->Reload(f);
        };
        e.OnAdFullScreenContentFailed = [lines, weak, f](const AdError& error) {
            Log::Error(lines->failedToOpen + error.ToString());
            if (auto self = weak.lock()) self->Reload(f);
        };
        ad.SetEvents(std::move(e));
    }

    // The reward callback of the rewarded formats: hands the reward to the main thread, where the
    // completion runs one frame later
    AdRewardCallback RewardHandOff(bool interstitial) {
        auto self = shared_from_this();
        return [self, interstitial](const AdReward&) {
            self->OnMain([interstitial](ADMob& m) {
                m.StartCoroutine(interstitial ? m.InvokeRewardedInterstitialAdComplete() : m.InvokeRewardAdComplete());
            });
        };
    }
};

// [SECTION] Statics

ActionEvent ADMob::OnRewardAdComplete;
ActionEvent ADMob::OnRewardedInterstitialAdComplete;

namespace {
// The pending completions are static: a new run (Runtime::Reset) starts without any
void InstallResetHook() {
    Runtime::Get().AddHookOnce(Runtime::Hook::Reset, [] {
        ADMob::OnRewardAdComplete.Clear();
        ADMob::OnRewardedInterstitialAdComplete.Clear();
    });
}
} // namespace

void ADMob::AddMethodOnRewardAdComplete(ADCompleteDelegate newMethod) {
    OnRewardAdComplete.Clear();
    OnRewardAdComplete.Add(std::move(newMethod));
}

void ADMob::AddMethodOnRewardedInterstitialAdComplete(ADCompleteDelegate newMethod) {
    OnRewardedInterstitialAdComplete.Clear();
    OnRewardedInterstitialAdComplete.Add(std::move(newMethod));
}

ADMob::ADMob() : state_(std::make_shared<SdkState>()) {}
ADMob::~ADMob() = default;

void ADMob::ApplySettings(const AdSettings& s) {
    isTestAD = s.isTestAD;
    EnableAppOpenOnResume = s.EnableAppOpenOnResume;
    EnableTimedInterstitalAds = s.EnableTimedInterstitalAds;
    ResetOnADShowed = s.ResetOnADShowed;
    duration = s.interstitialTimer;
    AndroidBannerId = s.banner.production;
    AndroidAppOpenId = s.appOpen.production;
    AndroidInterstitalId = s.interstitial.production;
    AndroidRewardedId = s.rewarded.production;
    AndroidRewardedInterstitialID = s.rewardedInterstitial.production;
    // The other platform's settings default to the network's test units
    IOSBannerId = s.banner.test;
    IOSAppOpenId = s.appOpen.test;
    IOSInterstitalId = s.interstitial.test;
    IOSRewardedId = s.rewarded.test;
    IOSRewardedInterstitialID = s.rewardedInterstitial.test;
    _bannerAdTestUnitId = s.banner.test;
    _appOpenadTestUnitId = s.appOpen.test;
    _interstitialAdTestUnitId = s.interstitial.test;
    _rewardedAdTestUnitId = s.rewarded.test;
    _rewardedInterstitialadTestUnitId = s.rewardedInterstitial.test;
}

// [SECTION] Life cycle

void ADMob::Awake() {
    InstallResetHook();
    if (!RegisterInstance()) return;
    bannerId = AndroidBannerId;
    interId = AndroidInterstitalId;
    rewardedId = AndroidRewardedId;
    appopenId = AndroidAppOpenId;
    rewardedinterstitalId = AndroidRewardedInterstitialID;
    state_->owner = Ref<ADMob>(this);
}

void ADMob::Start() {
    if (!IsInstance()) return;
    if (InitializeOnStart) InitializeAds();
}

void ADMob::InitializeAds() {
    if (!IsInstance() || initialized_) return;
    initialized_ = true;
    // The main-thread queue belongs to the platform and exists from the start: nothing to create
    auto network = Sdk();
    {
        std::lock_guard lock(state_->mutex);
        state_->rewardedInterstitialUnit = UnitFor(Format::RewardedInterstitial);
    }
    if (!network) return;
    std::weak_ptr<SdkState> weak = state_;
    // The initialization status is not examined. No rewarded interstitial is asked for here.
    network->Initialize([weak](const AdsInitStatus&) {
        auto s = weak.lock();
        if (!s) return;
        s->LoadBannerAd();
        s->LoadAppOpenAd();
        s->LoadInterstitialAd();
        s->LoadRewardedAd();
    });
}

void ADMob::Update() {
    if (!IsInstance()) return;
    if (EnableTimedInterstitalAds && !FlagInterstitial_) {
        elapsedTime_ += Time::deltaTime();
        if (elapsedTime_ >= duration) FlagInterstitial_ = true;
    }
}

void ADMob::OnApplicationPause(bool paused) {
    if (!IsInstance()) return;
    if (paused) {
        pausedForInAppForm_ = inAppForms_ > 0;
        return;
    }
    // The form is answered before the app resumes: what counts is why the pause began
    if (std::exchange(pausedForInAppForm_, false)) return;
    // Back from our own full-screen ad (or the store review): that return shows nothing, and the
    // quiet time after an ad counts from here
    if (isADShowing) {
        Quiet();
        if (EnableAppOpenOnResume) isADShowing = false;
        return;
    }
    if (!EnableAppOpenOnResume) return;
    ShowAppOpenAd();
}

void ADMob::OnDestroy() {
    if (!IsInstance()) return;
    if (_bannerView) _bannerView->Destroy();
    _bannerView.reset();
    for (Format f : {Format::Interstitial, Format::Rewarded, Format::RewardedInterstitial, Format::AppOpen})
        if (auto ad = state_->Take(f)) ad->Destroy();
}

std::shared_ptr<AdsSdk> ADMob::Sdk() {
    if (!network_) {
        network_ = sdk ? sdk : AdsSdk::Get();
        std::lock_guard lock(state_->mutex);
        state_->sdk = network_;
    }
    return network_;
}

const std::string& ADMob::UnitFor(Format f) const {
    switch (f) {
    case Format::Interstitial: return isTestAD ? _interstitialAdTestUnitId : interId;
    case Format::Rewarded: return isTestAD ? _rewardedAdTestUnitId : rewardedId;
    case Format::RewardedInterstitial: return isTestAD ? _rewardedInterstitialadTestUnitId : rewardedinterstitalId;
    case Format::AppOpen: return isTestAD ? _appOpenadTestUnitId : appopenId;
    }
    return interId;
}

// [SECTION] Loading

void ADMob::RunLoad(Format f) {
    if (auto old = state_->Take(f)) old->Destroy();
    Log::Info(kLines[static_cast<int>(f)].loading);
    auto network = Sdk();
    if (!network) return;
    const std::string& unit = UnitFor(f);
    auto s = state_;
    switch (f) {
    case Format::Interstitial:
        network->LoadInterstitialAd(unit, AdRequest::Default(),
                                    [s](std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>& e) {
                                        s->OnLoaded(Format::Interstitial, std::move(ad), e);
                                    });
        break;
    case Format::Rewarded:
        network->LoadRewardedAd(unit, AdRequest::Default(), [s](std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& e) {
            s->OnLoaded(Format::Rewarded, std::move(ad), e);
        });
        break;
    case Format::AppOpen:
        network->LoadAppOpenAd(unit, AdRequest::Default(), [s](std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& e) {
            s->OnLoaded(Format::AppOpen, std::move(ad), e);
        });
        break;
    case Format::RewardedInterstitial: state_->LoadRewardedInterstitialAd(); break;
    }
}

void ADMob::RetryLoadAd(AdType type) {
    int n = 0;
    {
        std::lock_guard lock(state_->mutex);
        int& count = state_->_retryCount.try_emplace(type, 0).first->second;
        if (count >= kMaxRetries) return;
        n = ++count;
    }
    // Back-off 2^n s with jitter in its upper half: [1, 2), [2, 4), [4, 8). r is drawn on a 2^-23
    // grid so that the single-precision sum can never round up onto the upper bound.
    const double base = std::pow(2.0, n);
    std::mt19937_64 fresh(Random::NextSeed());
    const double r = static_cast<double>(fresh() >> 41) * 0x1.0p-23;
    const float delay = static_cast<float>(base * 0.5 + static_cast<double>(static_cast<float>(base * 0.5 * r)));
    StartCoroutine(RetryCoroutine(delay, type));
}

Routine ADMob::RetryCoroutine(float delay, AdType type) {
    co_await YieldInstructionCache::WaitForSeconds(delay);
    switch (type) {
    case AdType::AppOpen: state_->LoadAppOpenAd(); break;
    case AdType::Interstitial: state_->LoadInterstitialAd(); break;
    case AdType::Rewarded: state_->LoadRewardedAd(); break;
    }
}

std::optional<int> ADMob::retryCount(AdType type) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->_retryCount.find(type);
    if (it == state_->_retryCount.end()) return std::nullopt;
    return it->second;
}

bool ADMob::isRewardedLoading() const { return state_->isRewardedLoading; }
bool ADMob::isInterstitialLoading() const { return state_->isInterstitialLoading; }

// [SECTION] Banner

void ADMob::RunBannerLoad() {
    if (!_bannerView) CreateBannerView();
    if (!_bannerView) return;
    AdRequest request = AdRequest::Default();
    Log::Info("Loading banner ad.");
    _bannerView->LoadAd(request);
}

void ADMob::CreateBannerView() {
    Log::Info("Creating banner view");
    if (_bannerView) DestroyBanner();
    auto network = Sdk();
    if (!network) return;
    _bannerView = network->CreateBannerView(isTestAD ? _bannerAdTestUnitId : bannerId, AdSize::Banner(), AdPosition::Bottom);
    ListenToAdEvents();
}

void ADMob::ListenToAdEvents() {
    std::weak_ptr<BannerView> view = _bannerView;
    BannerViewEvents e;
    e.OnBannerAdLoaded = [view] {
        auto v = view.lock();
        Log::Info("Banner view loaded an ad with response : " + (v ? v->GetResponseInfo().ToString() : std::string()));
    };
    e.OnBannerAdLoadFailed = [](const AdError& error) {
        Log::Error("Banner view failed to load an ad with error : " + error.ToString());
    };
    e.OnAdPaid = [](const AdValue& v) { Log::Info(Paid("Banner view paid ", v)); };
    e.OnAdImpressionRecorded = [] { Log::Info("Banner view recorded an impression."); };
    e.OnAdClicked = [] { Log::Info("Banner view was clicked."); };
    e.OnAdFullScreenContentOpened = [] { Log::Info("Banner view full screen content opened."); };
    e.OnAdFullScreenContentClosed = [] { Log::Info("Banner view full screen content closed."); };
    _bannerView->SetEvents(std::move(e));
}

void ADMob::DestroyBanner() {
    if (!_bannerView) return;
    Log::Info("Destroying banner view.");
    _bannerView->Destroy();
    _bannerView.reset();
}

void ADMob::ShowBanner() {
    if (!_bannerView) return;
    Log::Info("Showing banner view.");
    _bannerView->Show();
}

void ADMob::HideBanner() {
    if (!_bannerView) return;
    Log::Info("Hiding banner view.");
    _bannerView->Hide();
}

// [SECTION] Showing

void ADMob::ResetTimedInterstitial() {
    if (!ResetOnADShowed) return;
    elapsedTime_ = 0;
    FlagInterstitial_ = false;
}

void ADMob::Quiet() { quietUntil_ = Time::realtimeSinceStartup() + kQuietSeconds; }

bool ADMob::InQuietTime() const { return Time::realtimeSinceStartup() < quietUntil_; }

void ADMob::ShowInterstitialAd() {
    auto ad = state_->Get<InterstitialAd>();
    const bool allowed = ad && ad->CanShowAd() && (!EnableTimedInterstitalAds || FlagInterstitial_);
    if (allowed && InQuietTime()) Log::Info("Interstitial ad held back: another full-screen ad was on screen moments ago.");
    if (allowed && !InQuietTime()) {
        Quiet();
        ResetTimedInterstitial();
        isADShowing = true;
        Log::Info("Showing interstitial ad.");
        ad->Show();
        return;
    }
    Log::Error("Interstitial ad is not ready yet.");
    bool usedUp = false;
    {
        std::lock_guard lock(state_->mutex);
        auto it = state_->_retryCount.find(AdType::Interstitial);
        if (it != state_->_retryCount.end() && it->second >= kMaxRetries) {
            it->second = 0;
            usedUp = true;
        }
    }
    if (usedUp) state_->LoadInterstitialAd();
}

void ADMob::ShowRewardedAd() {
    auto ad = state_->Get<RewardedAd>();
    if (ad && ad->CanShowAd()) {
        isADShowing = true;
        Quiet();
        ResetTimedInterstitial();
        ad->Show(state_->RewardHandOff(false));
        return;
    }
    StartCoroutine(ShowLoadFailed());
    bool usedUp = false;
    {
        std::lock_guard lock(state_->mutex);
        auto it = state_->_retryCount.find(AdType::Rewarded);
        if (it != state_->_retryCount.end() && it->second >= kMaxRetries) {
            it->second = 0;
            usedUp = true;
        }
    }
    if (usedUp) {
        Log::Info("Reward AD Deadlock Clear");
        state_->LoadRewardedAd();
    }
}

void ADMob::ShowRewardedInterstitialAd() {
    auto ad = state_->Get<RewardedInterstitialAd>();
    if (ad && ad->CanShowAd()) {
        isADShowing = true;
        Quiet();
        ResetTimedInterstitial();
        ad->Show(state_->RewardHandOff(true));
        return;
    }
    StartCoroutine(ShowLoadFailed());
}

void ADMob::ShowAppOpenAd() {
    auto ad = state_->Get<AppOpenAd>();
    if (!ad || !ad->CanShowAd()) return;
    if (InQuietTime()) {
        Log::Info("App open ad held back: another full-screen ad was on screen moments ago.");
        return;
    }
    Quiet();
    Log::Info("Showing app open ad.");
    isADShowing = true;
    ad->Show();
}

bool ADMob::IsRewardedAdReady() const {
    auto ad = state_->Get<RewardedAd>();
    return ad && ad->CanShowAd();
}

bool ADMob::IsAppOpenAdReady() const {
    auto ad = state_->Get<AppOpenAd>();
    return ad && ad->CanShowAd();
}

// [SECTION] Timed sequences

Routine ADMob::InvokeRewardAdComplete() {
    co_await NextFrame{};
    // Emptied before it runs, so a completion that registers the next one keeps it pending
    ActionEvent pending = OnRewardAdComplete.TakeAll();
    pending.Invoke();
}

Routine ADMob::InvokeRewardedInterstitialAdComplete() {
    co_await NextFrame{};
    ActionEvent pending = OnRewardedInterstitialAdComplete.TakeAll();
    pending.Invoke();
}

Routine ADMob::ShowLoadFailed() {
    bool created = false;
    if (!_loadFailedPanel) {
        _loadFailedPanel = Instantiate(Resources::Load("AD_LoadFailed"));
        if (!_loadFailedPanel) co_return;
        created = true;
    }
    // Visible already: a second failure neither restarts nor extends it (a panel just made from
    // the template counts as not yet shown, whatever the template's own state)
    if (!created && _loadFailedPanel->activeSelf()) co_return;
    Ref<GameObject> panel = _loadFailedPanel;
    panel->SetActive(true);
    co_await YieldInstructionCache::WaitForSeconds(kLoadFailedSeconds);
    // This panel only: a scene change may have replaced it with another one meanwhile
    if (panel) panel->SetActive(false);
}

void ADMob::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["isTestAD"] = isTestAD;
    fields["EnableAppOpenOnResume"] = EnableAppOpenOnResume;
    fields["EnableTimedInterstitalAds"] = EnableTimedInterstitalAds;
    fields["ResetOnADShowed"] = ResetOnADShowed;
    fields["duration"] = duration;
    fields["elapsedTime"] = elapsedTime_;
    fields["FlagInterstitial"] = FlagInterstitial_;
    fields["quietUntil"] = quietUntil_;
    fields["isADShowing"] = isADShowing;
    fields["adsInitialized"] = initialized_;
    fields["isRewardedLoading"] = isRewardedLoading();
    fields["isInterstitialLoading"] = isInterstitialLoading();
    fields["rewardedReady"] = IsRewardedAdReady();
    fields["appOpenReady"] = IsAppOpenAdReady();
}

} // namespace velmoro
