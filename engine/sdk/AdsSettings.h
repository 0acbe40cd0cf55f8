#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/sdk/AdsSdk.h"

namespace velmoro {

// Who answers a full-screen ad when no one is at the window
enum class AdViewer {
    Watch,    // watches every ad to its end (rewards are earned)
    Close,    // closes every ad early, after a second at most (no reward)
    Random,   // a seeded coin per ad: watch, or close at a random moment
};

// How the simulated ad network behaves: `--ads fill=F,latency=S,fail-open=F,duration=S,viewer=V`
struct AdsSettings {
    float fill = 1.0f;       // chance in [0, 1] that a load returns an ad
    float latency = 0.5f;    // mean seconds from a request to its answer; each answer jitters ±25 %
    float failOpen = 0.0f;   // chance in [0, 1] that a show fails to open
    // Seconds a full-screen ad stays up; unset: 5 s app-open and interstitial, 15 s rewarded
    std::optional<float> duration;
    AdViewer viewer = AdViewer::Watch;

    float DurationOf(AdFormat format) const;
};

// Parses the flag text ("fill=1,latency=0,viewer=close"); keys may come in any order, omitted
// ones keep their defaults, the empty text is all defaults. On bad input: nothing, and `error`
// (if given) says which setting and why.
std::optional<AdsSettings> ParseAdsSettings(std::string_view text, std::string* error = nullptr);

} // namespace velmoro
