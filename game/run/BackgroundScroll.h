#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"

namespace velmoro {

// Scrolls a repeating background picture without end by moving its texture rectangle, in scaled
// time: the background stands still while the game does (time scale 0)
class BackgroundScroll : public Behaviour {
public:
    // [SECTION] Scene data
    Ref<RawImage> pattern;
    float offsetX = 0;   // texture widths per second
    float offsetY = 0;   // texture heights per second

    void Update() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
