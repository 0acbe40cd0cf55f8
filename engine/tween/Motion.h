#pragma once

// The player's reduced-motion setting as the moving parts of the game obey it. While it is on, a
// one-shot tween longer than kReducedLongest seconds runs in that time, a shake stands still, and
// the idle bobs and screen shakes of the game stay off (each asks Reduced()).
namespace velmoro::Motion {

inline constexpr float kReducedLongest = 0.25f;

bool Reduced();
void SetReduced(bool reduced);

} // namespace velmoro::Motion
