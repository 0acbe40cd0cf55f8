#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"

namespace velmoro {

// Pans a picture with the finger: each drag movement over this element moves ImagePosition by the
// pointer's movement (scaled by the frame time), kept within [min, max] on both local X and Y.
class DragOnTouch : public Behaviour, public IDragHandler {
public:
    Ref<Transform> ImagePosition;
    float min = 0.0f;   // one pair of bounds for both the local X and the local Y coordinate
    float max = 0.0f;

    void OnDrag(PointerEventData& eventData) override;

    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
