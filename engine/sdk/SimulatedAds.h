#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"   // Rect of the ad screens
#include "engine/sdk/AdsSdk.h"
#include "engine/sdk/AdsSettings.h"
#include "engine/time/Random.h"

namespace velmoro {

// An ad network that behaves like the real one, without the network.
//
// Threads: requests are computed on the network's own worker thread (fill, latency, the viewer's
// choice, all drawn from one generator seeded at construction) and every answer is called on that
// thread. Answers fall due on the host's real clock (Time::realtimeSinceStartup), and at the start
// of each frame (and each tick of a paused app) the main thread hands the worker the time and waits
// until every answer due by then has been delivered. So the frame in which an answer arrives is
// fixed by the seed and the clock, never by thread scheduling, and a headless run replays exactly.
//
// Full-screen ads: Show asks for an app pause (the app pauses at the end of the frame; no game
// frame runs while the ad is up). While paused, the viewer ends the ad (after its duration, or by
// the viewer policy, or when the window's close button is pressed); the reward comes first if the
// ad was watched to its end, then the closed event, then the app resumes.
//
// Cost: a frame with nothing due takes one lock and no thread hand-off.
class SimulatedAds : public AdsSdk {
public:
    explicit SimulatedAds(AdsSettings settings = {}, uint64_t seed = Random::NextSeed());
    ~SimulatedAds() override;
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    void Initialize(std::function<void(const AdsInitStatus&)> onComplete) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            AdLoadCallback<InterstitialAd> onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        AdLoadCallback<RewardedAd> onLoaded) override;
    void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    AdLoadCallback<RewardedInterstitialAd> onLoaded) override;
    void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request, AdLoadCallback<AppOpenAd> onLoaded) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;

    // Takes effect for requests made after the call
    void SetSettings(const AdsSettings& settings);
    AdsSettings settings() const;

    // [SECTION] The ad screens, for the window renderer (in the 1080×1920 screen space)
    struct Screen {
        bool showing = false;
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        float duration = 0;      // seconds the ad runs
        float secondsLeft = 0;   // countdown shown on the ad; 0 once it may close with its reward
        Rect bounds;             // the whole screen
        Rect closeButton;        // top-right corner
    };
    Screen screen() const;   // main thread

    struct BannerStrip {
        std::string adUnitId;
        Rect rect;
    };
    std::vector<BannerStrip> visibleBanners() const;

    // Someone is at the window: the viewer policy steps aside and an ad closes only through
    // PressClose (earning its reward only if its countdown has run out)
    void SetInteractive(bool interactive);
    // Neither takes a click in the ad's first second on screen (said in a log line)
    void PressClose();   // main thread
    void ClickAd();      // the viewer taps the ad on screen: its clicked event

    // [SECTION] What happened, for tests and the run summary
    struct Stats {
        int loads = 0;       // load requests, banners included
        int filled = 0;      // loads answered with an ad
        int shown = 0;       // full-screen ads that went on screen
        int failedOpen = 0;  // shows that failed to open
        int rewards = 0;     // rewards earned
    };
    Stats stats() const;
    std::vector<std::string> requestedUnits() const;   // unit of each load, in request order (the last 2048 to 4096)

    // Delivers every answer due by the host's clock now; the frame hooks call it (main thread)
    void Pump();

    struct Core;   // shared with the ad objects, which outlive nothing they point to

private:
    static void InstallHooks();
    std::shared_ptr<Core> core_;
};

} // namespace velmoro
