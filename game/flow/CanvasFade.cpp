/*
 * Fades a canvas group once per frame, clamping the last step so alpha ends exactly at 0 or 1.
 */
#include "game/flow/CanvasFade.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace velmoro {

Routine FadeCanvasGroup(Ref<CanvasGroup> group, bool isFadeIn, float speed) {
    float timer = 0;
    do {
        co_await NextFrame{};
        // The group may be destroyed during the wait.
        if (!group) co_return;
        timer += speed * Time::unscaledDeltaTime();
        const float t = std::clamp(timer, 0.0f, 1.0f);
        group->alpha = isFadeIn ? t : 1.0f - t;
    } while (timer <= 1.0f);
}

} // namespace velmoro
