#pragma once
#include "engine/sdk/AdsSdk.h"

namespace velmoro {

// The ad service keeps a standard banner (AdSize::Banner()) at the bottom of every screen; on a
// device it takes the taps in its strip. Screens lay their controls out above BannerHeight().
// The 1080×1920 reference screen has a phone's 3 pixels per density-independent pixel.
inline constexpr float kBannerPixelsPerDp = 3.0f;

// The banner's height in canvas units of the reference screen (150)
inline float BannerHeight() { return static_cast<float>(AdSize::Banner().height) * kBannerPixelsPerDp; }

} // namespace velmoro
