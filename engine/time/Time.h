#pragma once
#include <cstdint>

namespace velmoro {

// The game's clocks. The frame loop (engine/core Runtime) is the only writer; everything else reads.
// Scaled time stops at time scale 0; unscaled and real time do not.
class Time {
public:
    static constexpr float kMaxDelta = 1.0f / 3.0f;

    // Scaled frame delta; inside a fixed step it is the fixed step
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return kFixedDelta; }
    static float timeScale();
    static void SetTimeScale(float scale);
    // Scaled seconds since start (advanced by each frame's scaled delta)
    static double time();
    static double unscaledTime();
    // Real seconds since start; keeps running while the app is paused
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static bool inFixedStep();

    // --- Frame loop only ---
    static void Reset();
    // Starts a frame whose real duration was realDelta (capped at kMaxDelta for the deltas)
    static void BeginFrame(float realDelta);
    // Real time that passed outside frames (app paused): counts only in realtimeSinceStartup
    static void AdvanceRealtime(double seconds);
    static void SetInFixedStep(bool inFixed);

private:
    static constexpr float kFixedDelta = 0.02f;
};

} // namespace velmoro
