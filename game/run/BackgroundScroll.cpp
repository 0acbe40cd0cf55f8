/*
 * Shifts the pattern's texture rectangle by a constant rate times the frame's length and keeps its
 * size, so the picture glides at the same speed whatever the frame rate.
 */
#include "game/run/BackgroundScroll.h"

#include <nlohmann/json.hpp>

#include "engine/time/Time.h"

namespace velmoro {

void BackgroundScroll::Update() {
    if (!pattern) return;
    const float t = Time::deltaTime();
    Rect r = pattern->uvRect;
    pattern->uvRect = {r.x + offsetX * t, r.y + offsetY * t, r.width, r.height};
}

void BackgroundScroll::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["pattern"] = pattern ? nlohmann::json(pattern->gameObject().name) : nlohmann::json();
    fields["offsetX"] = offsetX;
    fields["offsetY"] = offsetY;
}

} // namespace velmoro
