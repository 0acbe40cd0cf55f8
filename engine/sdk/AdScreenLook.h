#pragma once
#include <string>
#include <vector>

#include "engine/assets/Assets.h"

namespace velmoro {

class SimulatedAds;

// One piece of a simulated SDK screen, in the SDK's own 1080×1920 screen with y down: a filled
// rectangle, or (with text) one line of text centred on the rectangle, textHeight pixels tall.
struct SdkShape {
    Rect rect;
    Color color;
    std::string text;
    float textHeight = 0;
};

// What the simulated ad network shows this frame, back to front: its banners, then the
// full-screen ad if one is on screen. The renderer draws these as they are.
std::vector<SdkShape> AdScreenLook(const SimulatedAds& ads);

} // namespace velmoro
