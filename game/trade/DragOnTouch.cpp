/*
 * Converts each drag event into a clamped shift of the picture's local position, and ignores drags
 * while the picture is missing or inactive in the hierarchy.
 */
#include "game/trade/DragOnTouch.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace velmoro {

namespace {

// The pan follows the finger at this many times its movement per second of frame time
constexpr float kPanGain = 30.0f;

} // namespace

void DragOnTouch::OnDrag(PointerEventData& eventData) {
    if (!ImagePosition || !ImagePosition->gameObject().activeInHierarchy()) return;
    Log::Info("드래그");
    // At 60 frames per second the factor is 30 / 60 = 0.5, so a movement of 10 shifts the picture
    // by 5.
    const float dx = eventData.delta.x * Time::deltaTime() * kPanGain;
    const float dy = eventData.delta.y * Time::deltaTime() * kPanGain;
    Log::Info(std::to_string(dx));
    Log::Info(std::to_string(dy));
    glm::vec3 p = ImagePosition->localPosition() + glm::vec3(dx, dy, 0.0f);
    // std::clamp requires its low bound not to exceed the high one, so bounds given in reverse
    // order are sorted first.
    const float lo = std::min(min, max), hi = std::max(min, max);
    p.x = std::clamp(p.x, lo, hi);
    p.y = std::clamp(p.y, lo, hi);
    ImagePosition->SetLocalPosition(p);
}

void DragOnTouch::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["min"] = min;
    fields["max"] = max;
}

} // namespace velmoro
