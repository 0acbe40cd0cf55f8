#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The mobile ads SDK as the game uses it: initialise once, load one ad per full-screen format,
// show it, listen to its events; one banner view at the bottom of the screen.
//
// Threads: every answer (initialisation, load completions, ad events, rewards) may arrive on a
// thread of the SDK's own, never assumed to be the main thread. All calls may be made from any
// thread. Callers move work that touches scene objects onto the MainThreadQueue themselves.
// SimulatedAds (SimulatedAds.h) is the implementation used on the desktop and headless; a real
// SDK plugs in behind the same classes on a phone.
namespace velmoro {

enum class AdFormat {
    Banner,
    Interstitial,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
};
const char* AdFormatName(AdFormat format);   // "interstitial", "app open", ...

// What the network is asked for. Keywords refine targeting; most requests carry none.
struct AdRequest {
    std::vector<std::string> keywords;

    static AdRequest Default() { return {}; }
    static AdRequest WithKeyword(std::string keyword) { return AdRequest{{std::move(keyword)}}; }
};

// A failed load or a failed show. Logged through ToString only.
struct AdError {
    int code = 0;
    std::string message;
    std::string ToString() const;   // "No fill. (code 3)", the message escaped for a log line
};

// Where an ad came from (network, unit, request); only ever logged
struct AdResponseInfo {
    std::string responseId;
    std::string adUnitId;
    std::string network;
    std::string ToString() const;
};

// Revenue reported for one impression: value in micros of the currency
struct AdValue {
    int64_t Value = 0;
    std::string CurrencyCode;
};

// What a rewarded ad grants; the game ignores the contents, only the fact that it came
struct AdReward {
    std::string Type;
    double Amount = 0;
};

struct AdsInitStatus {
    bool ready = true;
    std::string description;
};

using AdErrorCallback = std::function<void(const AdError&)>;
using AdRewardCallback = std::function<void(const AdReward&)>;

// The events of one loaded full-screen ad. Set once, as a whole, right after the load.
struct FullScreenAdEvents {
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    AdErrorCallback OnAdFullScreenContentFailed;
};

// One loaded full-screen ad. It shows at most once: a second Show fails to open. The app is
// paused while its content is on screen and resumed when it closes.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat format() const = 0;
    // Loaded, not yet shown, not destroyed
    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;
    virtual AdResponseInfo GetResponseInfo() const = 0;
    // Replaces every handler at once
    virtual void SetEvents(FullScreenAdEvents events) = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

// onUserEarnedReward runs only when the viewer watched to the end, before the closed event
class RewardedAd : public FullScreenAd {
public:
    virtual void Show(AdRewardCallback onUserEarnedReward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    virtual void Show(AdRewardCallback onUserEarnedReward) = 0;
};

struct AdSize {
    int width = 320;   // density-independent pixels
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

struct BannerViewEvents {
    std::function<void()> OnBannerAdLoaded;
    AdErrorCallback OnBannerAdLoadFailed;
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
};

// A banner strip. It shows itself once an ad has loaded, unless hidden.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual AdResponseInfo GetResponseInfo() const = 0;
    virtual void SetEvents(BannerViewEvents events) = 0;
};

// A load answers exactly once: with an ad, or with an error (and no ad)
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad> ad, const std::optional<AdError>& error)>;

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    virtual void Initialize(std::function<void(const AdsInitStatus&)> onComplete) = 0;
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    AdLoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                AdLoadCallback<RewardedAd> onLoaded) = 0;
    virtual void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                            AdLoadCallback<RewardedInterstitialAd> onLoaded) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                               AdLoadCallback<AppOpenAd> onLoaded) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;

    // The SDK the game talks to. The app installs one from its flags; without one, the first
    // Get makes a SimulatedAds with default settings (seeded from the game's generator).
    static void Install(std::shared_ptr<AdsSdk> sdk);
    static std::shared_ptr<AdsSdk> Get();
};

} // namespace velmoro
