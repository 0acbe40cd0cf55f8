#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/sdk/AdsSdk.h"
#include "game/ads/AdSettingsLoader.h"
#include "game/util/ActionEvent.h"
#include "game/util/SingletonPersistent.h"

namespace velmoro {

// The one ad service: keeps an interstitial, a rewarded and an app-open ad loaded, a banner at the
// bottom, shows them on request, retries failed loads with back-off and jitter, holds interstitials
// back until a timer has run, shows an app-open ad when the app returns to the foreground, and hands
// each earned reward to the one pending completion on the main thread. An ad the player did not ask
// for (interstitial, app-open) never comes within 10 real seconds of another full-screen ad.
//
// Threads: the SDK answers on its own threads. Those answers only log, write the ad slots, loading
// flags and retry counters (all behind one lock, or atomic), and queue everything else (loads,
// retries, reward hand-offs) onto the MainThreadQueue. Everything public runs on the main thread,
// except where said otherwise.
//
// Survives every scene load; a second copy destroys its own object when the scene creates it.
class ADMob : public SingletonPersistent<ADMob> {
public:
    enum class AdType { Rewarded = 0, Interstitial = 1, AppOpen = 2 };
    // Every reward completion: no arguments, no result
    using ADCompleteDelegate = std::function<void()>;

    // [SECTION] Scene data (defaults are the class's; content/settings.json sets the identifiers)
    bool isTestAD = true;                    // load every format with the network's test unit
    bool EnableAppOpenOnResume = true;       // app-open ad on each return to the foreground
    bool EnableTimedInterstitalAds = true;   // interstitials only after `duration` seconds
    bool ResetOnADShowed = false;            // every full-screen show restarts that timer
    float duration = 20;                     // seconds of game time
    std::string AndroidBannerId;
    std::string AndroidAppOpenId;
    std::string AndroidInterstitalId;
    std::string AndroidRewardedId;
    std::string AndroidRewardedInterstitialID;
    // The other mobile platform's identifiers; this build never reads them
    std::string IOSBannerId, IOSAppOpenId, IOSInterstitalId, IOSRewardedId, IOSRewardedInterstitialID;
    // The SDK to use; empty: AdsSdk::Get() when the service first needs it
    std::shared_ptr<AdsSdk> sdk;

    // false: the service waits for InitializeAds (the consent component calls it once ads may be
    // requested), so no ad is asked for before consent
    bool InitializeOnStart = true;

    // Set by every full-screen show (and by the store review); consumed at the next return to the
    // foreground, so coming back from our own ad shows no app-open ad
    bool isADShowing = false;

    // A form of the app's own (consent, privacy options) pauses the app while it is up. Such a pause
    // is no trip to the background: the return from it shows no app-open ad. The consent component
    // says when it asks for a form and when the form is answered.
    void InAppFormAsked() { ++inAppForms_; }
    void InAppFormAnswered() {
        if (inAppForms_ > 0) --inAppForms_;
    }

    // Scene data from the settings file: the flags, the timer, every identifier
    void ApplySettings(const AdSettings& settings);

    // [SECTION] The service
    using SingletonPersistent::Instance;

    // Initializes the ads SDK and, when it is ready, loads every format; only the first call counts
    void InitializeAds();
    bool adsInitialized() const { return initialized_; }

    // The pending completions; raised and emptied only on the main thread
    static ActionEvent OnRewardAdComplete;
    static ActionEvent OnRewardedInterstitialAdComplete;
    // Exactly one pending completion afterwards: the one given
    static void AddMethodOnRewardAdComplete(ADCompleteDelegate newMethod);
    static void AddMethodOnRewardedInterstitialAdComplete(ADCompleteDelegate newMethod);
    // A completion that calls target->method, and nothing once the target is gone
    template <class T>
    static ADCompleteDelegate Bind(Ref<T> target, void (T::*method)()) {
        return [target, method] {
            if (target) (target.get()->*method)();
        };
    }

    // Shows the rewarded ad; without one ready, the "AD_LoadFailed" panel for 2 s of game time
    void ShowRewardedAd();
    void ShowRewardedInterstitialAd();
    // Shows the interstitial if loaded and the timer allows; otherwise an error line, nothing shown
    void ShowInterstitialAd();
    void ShowAppOpenAd();
    // Safe from any thread
    bool IsRewardedAdReady() const;
    bool IsAppOpenAdReady() const;
    bool CanShowAppOpenAd() const { return IsAppOpenAdReady(); }

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    // [SECTION] State, for tests and the scene inspector
    float elapsedTime() const { return elapsedTime_; }
    bool FlagInterstitial() const { return FlagInterstitial_; }
    std::optional<int> retryCount(AdType type) const;   // none until the first failure of the format
    bool isRewardedLoading() const;
    bool isInterstitialLoading() const;
    Ref<GameObject> loadFailedPanel() const { return _loadFailedPanel; }
    bool hasBannerView() const { return bool(_bannerView); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    void Inspect(nlohmann::json& fields) const override;

    ADMob();
    ~ADMob() override;

    // What the SDK's threads share with the service (ad slots, flags, retry counters)
    struct SdkState;

private:
    enum class Format { Interstitial, Rewarded, RewardedInterstitial, AppOpen };

    friend struct SdkState;
    // The loads themselves, on the main thread (SdkState's Load* queue them)
    void RunLoad(Format format);
    void RunBannerLoad();
    void CreateBannerView();
    void ListenToAdEvents();
    // The main-thread part of a retry: counter, jittered delay, the waiting routine
    void RetryLoadAd(AdType type);
    const std::string& UnitFor(Format format) const;
    std::shared_ptr<AdsSdk> Sdk();
    void ResetTimedInterstitial();
    // Starts the quiet time after a full-screen ad: no interstitial or app-open ad until it is over
    void Quiet();
    bool InQuietTime() const;
    Routine RetryCoroutine(float delay, AdType type);
    Routine ShowLoadFailed();
    Routine InvokeRewardAdComplete();
    Routine InvokeRewardedInterstitialAdComplete();

    // Test identifiers of the network (from the settings file)
    std::string _bannerAdTestUnitId, _rewardedAdTestUnitId, _appOpenadTestUnitId, _interstitialAdTestUnitId,
        _rewardedInterstitialadTestUnitId;
    // Active identifiers, copied from the Android settings when the service is created
    std::string bannerId, appopenId, interId, rewardedId, rewardedinterstitalId;

    bool initialized_ = false;
    int inAppForms_ = 0;              // forms asked for and not yet answered
    bool pausedForInAppForm_ = false;   // the current pause began while one was
    double quietUntil_ = -1;            // real time before which no ad the player did not ask for shows
    float elapsedTime_ = 0;
    bool FlagInterstitial_ = false;
    std::shared_ptr<BannerView> _bannerView;
    Ref<GameObject> _loadFailedPanel;
    // The SDK in use, owned here on the main thread (the SDK's threads see it only weakly)
    std::shared_ptr<AdsSdk> network_;
    std::shared_ptr<SdkState> state_;
};

} // namespace velmoro
