#include "engine/core/HeadlessHost.h"

#include "engine/core/Runtime.h"
#include "engine/time/Random.h"

namespace velmoro {

HeadlessHost::HeadlessHost(uint64_t seed) {
    Runtime::Get().Reset();
    Random::InitState(seed);
}

HeadlessHost::~HeadlessHost() { Runtime::Get().Reset(); }

void HeadlessHost::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Runtime::Get().Frame(dt_);
        ++ticks_;
    }
}

void HeadlessHost::Advance(double seconds) {
    // Whole ticks; a remainder under half a tick is dropped so 1.0 s at 60 fps is 60 frames
    long n = static_cast<long>(seconds / dt_ + 0.5);
    Step(static_cast<int>(n));
}

bool HeadlessHost::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

} // namespace velmoro
