#include "engine/save/SaveCodec.h"

#include "engine/platform/JsonDepth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>   // Required for: snprintf()
#include <cstdlib>  // Required for: strtof(), strtod()
#include <limits>

namespace velmoro {

nlohmann::json EncodeSaveFloat(float value) {
    // Not finite: JSON cannot hold it, and the loader then reports the value and uses the default
    if (!std::isfinite(value)) return nullptr;
    // Floating-point to_chars is missing on the web and phone toolchains, so search the
    // precision: at most 9 significant digits always read back as the same float. The decimal
    // must also survive the trip through double that JSON takes
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        const double asDouble = std::strtod(text, nullptr);
        if (std::strtof(text, nullptr) == value && static_cast<float>(asDouble) == value)
            return asDouble;
    }
    return static_cast<double>(value);
}

bool DecodeSaveFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool DecodeSaveInt(const nlohmann::json& j, int& out) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const auto i = j.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
}

int SaveJsonDepth(std::string_view text) { return JsonDepth(text, kMaxSaveDepth + 1); }

} // namespace velmoro
