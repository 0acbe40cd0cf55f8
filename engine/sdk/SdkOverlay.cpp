#include "engine/sdk/SdkOverlay.h"

#include <algorithm>

namespace velmoro {

namespace {
std::vector<SdkOverlay*>& Live() {
    // Never destroyed: a service held in another static may unregister during exit
    static auto* live = new std::vector<SdkOverlay*>();
    return *live;
}
} // namespace

SdkOverlay::SdkOverlay() { Live().push_back(this); }

SdkOverlay::~SdkOverlay() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool SdkOverlay::AnyOnScreen() {
    for (auto* o : Live())
        if (o->OnScreen()) return true;
    return false;
}

std::vector<SdkPaint> SdkOverlay::PaintAll() {
    std::vector<SdkPaint> out;
    for (auto* o : Live())
        if (o->OnScreen()) o->Paint(out);
    return out;
}

bool SdkOverlay::PressAny(glm::vec2 point) {
    // A press may close the overlay and let another one show: offer it to a copy of the list
    auto live = Live();
    for (auto* o : live)
        if (o->OnScreen()) return o->Press(point);
    return false;
}

} // namespace velmoro
