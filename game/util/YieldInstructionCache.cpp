#include "game/util/YieldInstructionCache.h"

namespace velmoro {

YieldInstructionCache::Map& YieldInstructionCache::timeInterval() {
    static Map waits;
    return waits;
}

::velmoro::WaitForSeconds& YieldInstructionCache::WaitForSeconds(float seconds) {
    auto& waits = timeInterval();
    auto it = waits.find(seconds);
    if (it == waits.end()) it = waits.emplace(seconds, ::velmoro::WaitForSeconds{seconds}).first;
    return it->second;   // map nodes never move, so the reference stays valid
}

size_t YieldInstructionCache::CachedWaits() { return timeInterval().size(); }

} // namespace velmoro
