#pragma once
#include "engine/assets/Assets.h"
#include "engine/core/Component.h"

namespace velmoro {

// How the renderer draws the ribbon along the SplinePath on the same object (a track's road).
// Every active path gets a ribbon; without this component it has the defaults below. The ribbon
// lies flat along the path's right axis and is drawn before everything standing on it.
class PathRibbon final : public Component {
public:
    bool visible = true;
    float width = 6.0f;          // world units across
    Color color{0.93f, 0.9f, 0.86f, 1.0f};
    Color stripeColor{0.86f, 0.82f, 0.78f, 1.0f};   // every other band, so movement reads
    float stripeLength = 4.0f;   // world units along the path
    Color edgeColor{0.35f, 0.3f, 0.45f, 1.0f};
    float edgeWidth = 0.35f;     // a kerb each side, outside `width`; 0 for none

    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
