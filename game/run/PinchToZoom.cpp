/*
 * Turns two touches into a scale and a position for one picture. Each physics step with exactly
 * two fingers down compares their distance now with the one before their last movement, scales the
 * picture by the difference within its limits, shifts it toward the pointer, then pans it and
 * clamps the result to the screen.
 */
#include "game/run/PinchToZoom.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace velmoro {

void PinchToZoom::FixedUpdate() {
    if (!_zoomTargetRt || !_zoomTargetRt->gameObject().activeInHierarchy()) return;
    if (Input::touchCount() == 2)
        Zoom();
    else
        _isZooming = false;
}

void PinchToZoom::Zoom() {
    _isZooming = true;
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const glm::vec2 half = screen * 0.5f;
    // Screen pixels to -1..1 on both axes, so the pinch reads the same along either side
    auto norm = [&](glm::vec2 p) { return (p - half) / half; };

    const Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
    const glm::vec2 p0 = t0.position, p1 = t1.position;
    // Taking each finger's last movement off its position gives where it was before.
    const glm::vec2 q0 = p0 - t0.deltaPosition, q1 = p1 - t1.deltaPosition;
    const float cur = glm::distance(norm(p0), norm(p1));
    const float prev = glm::distance(norm(q0), norm(q1));

    Transform& target = _zoomTargetRt->transform();
    const float s = target.localScale().x;
    // Multiplying by the current scale keeps the zoom even at any size. At scale 1, a distance
    // going from 0.5 to 0.75 adds 0.8 * 0.25 * 1 = 0.2.
    const float d = _ZOOM_SPEED * (cur - prev) * s;
    float scaled = s + d;
    bool limited = false;
    if (scaled < _ZOOM_OUT_MAX) {
        scaled = _ZOOM_OUT_MAX;
        limited = true;
    }
    if (scaled > _ZOOM_IN_MAX) {
        scaled = _ZOOM_IN_MAX;
        limited = true;
    }
    target.SetLocalScale(glm::vec3(scaled));

    // Grow toward the pinch: the point under the pointer keeps its place as the picture grows
    const float e = limited ? 0.0f : d;
    // At a scale limit e is 0, so the picture does not drift toward the pointer while its size
    // stands still.
    const glm::vec2 a = _zoomTargetRt->anchoredPosition();
    const glm::vec2 m = Input::mousePosition();
    _zoomTargetRt->SetAnchoredPosition(a - e * (m - half - a) / scaled);

    // Pan with the fingers, inside the margin the grown picture has beyond the screen
    const glm::vec3 local = target.localPosition();
    glm::vec2 pan = glm::vec2(local.x, local.y) + (t0.deltaPosition + t1.deltaPosition) * 0.5f;
    // At scale 1.2 a 1000 pixel wide screen leaves 100 pixels on either side; at scale 1 the
    // margin is 0 and the picture is centred. _ZOOM_OUT_MAX must not go below 1: a negative margin
    // would hand std::clamp its bounds in the wrong order.
    const glm::vec2 margin = (scaled * screen - screen) * 0.5f;
    pan.x = std::clamp(pan.x, -margin.x, margin.x);
    pan.y = std::clamp(pan.y, -margin.y, margin.y);
    _zoomTargetRt->SetAnchoredPosition(pan);
}

void PinchToZoom::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["_zoomTargetRt"] = _zoomTargetRt ? nlohmann::json(_zoomTargetRt->gameObject().name) : nlohmann::json();
    fields["_ZOOM_IN_MAX"] = _ZOOM_IN_MAX;
    fields["_ZOOM_OUT_MAX"] = _ZOOM_OUT_MAX;
    fields["_ZOOM_SPEED"] = _ZOOM_SPEED;
    fields["_isZooming"] = _isZooming;
}

} // namespace velmoro
