#pragma once
#include <cmath>
#include <cstddef>
#include <functional>

namespace velmoro {

// Key equality and hash for float-keyed maps: keys are equal only when exactly equal. NaN keys
// equal each other (and hash alike), so a NaN key finds its entry instead of adding a new one
// on every lookup.
struct FloatComparer {
    static bool Equals(float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); }
    static size_t GetHashCode(float f) { return std::isnan(f) ? 0x7fc00000u : std::hash<float>{}(f); }

    bool operator()(float x, float y) const { return Equals(x, y); }
    size_t operator()(float f) const { return GetHashCode(f); }
};

} // namespace velmoro
