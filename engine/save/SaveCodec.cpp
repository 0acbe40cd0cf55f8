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

int SaveJsonDepth(std::string_view text) { return JsonDepth(text, kMaxSaveDepth + 1); }

} // namespace velmoro
