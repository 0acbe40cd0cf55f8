#pragma once
#include <optional>
#include <string>

namespace velmoro {

// One ad format's unit identifiers: the game's own and the network's published test unit
struct AdUnitIds {
    std::string production;
    std::string test;
};

// The "ads" section of content/settings.json: the ad service's settings as the scene data sets them
struct AdSettings {
    bool isTestAD = true;
    bool EnableAppOpenOnResume = true;
    bool EnableTimedInterstitalAds = true;
    bool ResetOnADShowed = false;
    float interstitialTimer = 20;   // seconds of game time before interstitials may show
    AdUnitIds banner, appOpen, interstitial, rewarded, rewardedInterstitial;
};

class AdSettingsLoader {
public:
    // content/settings.json of the source tree
    static std::string DefaultPath();
    // Nothing if the file is missing or does not validate; the error line names the file, the
    // field and the problem ("settings: .../settings.json: ads.units.banner.test: missing")
    static std::optional<AdSettings> Load(const std::string& path = DefaultPath());
    // The same for text already read (path only names it in errors)
    static std::optional<AdSettings> Parse(const std::string& text, const std::string& path);
};

} // namespace velmoro
