/*
 * Holds one program-wide flag, off until set.
 */
#include "engine/tween/Motion.h"

namespace velmoro::Motion {

namespace {
bool reduced = false;
}

bool Reduced() { return reduced; }
// Tweens already begun keep their duration, since Begin reads this once.
void SetReduced(bool on) { reduced = on; }

} // namespace velmoro::Motion
