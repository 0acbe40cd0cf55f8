#pragma once

namespace velmoro {

// Easing curves: map a tween's time fraction (0 to 1) to its value fraction. Every curve starts
// at 0 and ends at exactly 1; the Back curves overshoot on the way.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,   // the idle bobs and pulses
    InQuad,
    OutQuad,     // the default: a quick start that settles softly
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,      // pulls back a little before leaving
    OutBack,     // overshoots the end a little, then settles
    InOutBack,
};

// What a tween uses when nothing else is set
constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1]
float ApplyEase(Ease ease, float t);

} // namespace velmoro
