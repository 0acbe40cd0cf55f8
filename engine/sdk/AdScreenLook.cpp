/*
 * Turns the current state of SimulatedAds into a new list of rectangles and text lines on each
 * call, keeping nothing between calls. Later shapes cover earlier ones, so each background is
 * pushed before the text on it.
 */
#include "engine/sdk/AdScreenLook.h"

#include <cmath>
#include <cstdio>

#include "engine/sdk/SimulatedAds.h"

namespace velmoro {
namespace {

// The empty text is what marks a shape as a filled rectangle.
void Solid(std::vector<SdkShape>& out, Rect r, Color c) { out.push_back({r, c, "", 0}); }

// Text centred on a point, `height` pixels tall (its rectangle is only where it is centred)
void Text(std::vector<SdkShape>& out, const std::string& text, float x, float y, float height, Color c) {
    // An empty line would read as a rectangle, so it is dropped; the countdown below relies on
    // this.
    if (!text.empty()) out.push_back({{x, y, 0, 0}, c, text, height});
}

} // namespace

std::vector<SdkShape> AdScreenLook(const SimulatedAds& ads) {
    std::vector<SdkShape> out;
    for (const auto& banner : ads.visibleBanners()) {
        Solid(out, banner.rect, {0.93f, 0.93f, 0.96f, 1});
        Rect badge{banner.rect.x + 8, banner.rect.y + 8, 60, 36};
        Solid(out, badge, {0.95f, 0.7f, 0.1f, 1});
        Text(out, "Ad", badge.x + 30, badge.y + 18, 28, Color::black());
        Text(out, "Test banner", banner.rect.x + banner.rect.width * 0.5f, banner.rect.y + banner.rect.height * 0.5f, 48,
             {0.2f, 0.2f, 0.3f, 1});
    }
    SimulatedAds::Screen ad = ads.screen();
    if (!ad.showing) return out;
    Solid(out, ad.bounds, {0.06f, 0.06f, 0.1f, 1});
    // Centred on the 1080-wide screen: 90 + 900 / 2 = 540, the x of the text lines below.
    Rect creative{90, 560, 900, 800};
    Solid(out, creative, {0.2f, 0.45f, 0.9f, 1});
    Solid(out, {creative.x + 40, creative.y + 40, creative.width - 80, 420}, {0.35f, 0.6f, 1.0f, 1});
    Text(out, "Test ad", 540, creative.y + 250, 110, Color::white());
    Text(out, AdFormatName(ad.format), 540, creative.y + 560, 64, Color::white());
    Text(out, ad.adUnitId, 540, creative.y + 680, 36, {0.85f, 0.9f, 1.0f, 1});
    char count[48];
    bool rewarded = ad.format == AdFormat::Rewarded || ad.format == AdFormat::RewardedInterstitial;
    if (ad.secondsLeft > 0) {
        // Rounded up, so 4.2 shows 5 and the count stays at 1 until the time has run out.
        int left = static_cast<int>(std::ceil(ad.secondsLeft));
        std::snprintf(count, sizeof count, rewarded ? "Reward in %d s" : "%d", left);
    } else {
        // Without a reward the text is empty and Text adds no shape.
        std::snprintf(count, sizeof count, "%s", rewarded ? "Reward granted" : "");
    }
    Text(out, count, 540, 1500, 64, Color::white());
    // Drawn from the ad's own rectangle, so the picture follows the button if it moves.
    Rect b = ad.closeButton;
    Solid(out, b, {0.25f, 0.25f, 0.3f, 0.9f});
    Text(out, "X", b.x + b.width * 0.5f, b.y + b.height * 0.5f, b.height * 0.7f, Color::white());
    return out;
}

} // namespace velmoro
