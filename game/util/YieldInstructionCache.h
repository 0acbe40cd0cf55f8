#pragma once
#include <unordered_map>

#include "engine/routine/Routine.h"
#include "game/util/FloatComparer.h"

namespace velmoro {

// Shared wait objects for timed sequences: `co_await YieldInstructionCache::WaitForSeconds(2.0f);`
// A wait of a given length is made once and kept for the app's lifetime, so retries and panels
// that wait the same time allocate nothing. Main thread only (routines run there).
class YieldInstructionCache {
public:
    static inline EndOfFrame WaitForEndOfFrame{};
    static inline FixedStep WaitForFixedUpdate{};

    // The shared scaled-time wait of that many seconds, made on first request
    static ::velmoro::WaitForSeconds& WaitForSeconds(float seconds);
    static size_t CachedWaits();

private:
    using Map = std::unordered_map<float, ::velmoro::WaitForSeconds, FloatComparer, FloatComparer>;
    static Map& timeInterval();
};

} // namespace velmoro
