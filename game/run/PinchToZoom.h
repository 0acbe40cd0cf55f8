#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace velmoro {

// Two-finger zoom and pan of a picture on the screen (an illustration shown full screen). Spreading
// the fingers grows the picture toward them, up to twice its size; pinching shrinks it back to its
// own size, no smaller. Both fingers moving together pan it, but never so far that the screen
// shows past its edges: at its own size it stays centred. Runs in physics steps, so it rests while
// the game is held at time scale 0, and only while the picture is shown.
class PinchToZoom : public Behaviour {
public:
    // [SECTION] Scene data, in declaration order
    Ref<RectTransform> _zoomTargetRt;
    float _ZOOM_IN_MAX = 2.0f;
    float _ZOOM_OUT_MAX = 1.0f;
    float _ZOOM_SPEED = 0.8f;
    bool _isZooming = false;

    void FixedUpdate() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    void Zoom();
};

} // namespace velmoro
