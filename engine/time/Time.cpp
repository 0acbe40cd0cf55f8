/*
 * Holds all clock values in one global, which BeginFrame advances once per frame and the getters
 * read.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace velmoro {
namespace {
struct Clock {
    float delta = 0, unscaledDelta = 0, scale = 1;
    double time = 0, unscaled = 0, realtime = 0;
    int64_t frames = 0;
    bool inFixed = false;
} g;
} // namespace

// The fixed step is returned as it is, without the time scale.
float Time::deltaTime() { return g.inFixed ? kFixedDelta : g.delta; }
float Time::unscaledDeltaTime() { return g.inFixed ? kFixedDelta : g.unscaledDelta; }
float Time::timeScale() { return g.scale; }
// Negative scales become 0. The current frame's delta stays as it was; BeginFrame applies the new
// scale.
void Time::SetTimeScale(float scale) { g.scale = std::max(0.0f, scale); }
double Time::time() { return g.time; }
double Time::unscaledTime() { return g.unscaled; }
double Time::realtimeSinceStartup() { return g.realtime; }
int64_t Time::frameCount() { return g.frames; }
bool Time::inFixedStep() { return g.inFixed; }

void Time::Reset() { g = Clock{}; }

void Time::BeginFrame(float realDelta) {
    // Real time takes the uncapped duration. A 1 s frame at scale 0.5 adds 1 to realtime, 1/3 to
    // unscaled and 1/6 to time.
    g.realtime += realDelta;
    g.unscaledDelta = std::clamp(realDelta, 0.0f, kMaxDelta);
    g.delta = g.unscaledDelta * g.scale;
    g.unscaled += g.unscaledDelta;
    g.time += g.delta;
    ++g.frames;
}

void Time::AdvanceRealtime(double seconds) { g.realtime += seconds; }
void Time::SetInFixedStep(bool inFixed) { g.inFixed = inFixed; }

} // namespace velmoro
