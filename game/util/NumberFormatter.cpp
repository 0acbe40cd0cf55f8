/*
 * Turns amounts and durations into short label text. Amounts are scaled to the largest fitting
 * suffix and rounded by Fixed; durations are cut down to whole units, showing at most two.
 */
#include "game/util/NumberFormatter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace velmoro {

namespace {
std::string Fixed(double value, int decimals) {
    double scale = decimals == 0 ? 1.0 : 10.0;
    // Rounded before printing because snprintf may round an exact half to even: 2.5 with no
    // decimals must give "3", not "2".
    double rounded = std::round(value * scale) / scale;   // std::round: halves away from zero
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    std::string s = buf;
    // Small negatives such as -0.4 round to minus zero; the sign is dropped.
    return s == "-0" || s == "-0.0" ? s.substr(1) : s;
}
} // namespace

std::string NumberFormatter::FormatNumber(double number) {
    static const struct {
        double divisor;
        const char* suffix;
    } kRows[] = {{1e15, "Q"}, {1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    // Largest divisor first, so the first match is the right suffix: 2,500,000 stops at 1e6 and
    // gives "2.5M".
    for (auto& row : kRows)
        if (number >= row.divisor) return Fixed(number / row.divisor, 1) + row.suffix;
    return Fixed(number, 0);
}

std::string NumberFormatter::FormatTimeSpan(std::chrono::duration<double> timeSpan) {
    // Components truncate toward zero, as a clock's fields do
    const double total = timeSpan.count();
    const int64_t wholeSeconds = static_cast<int64_t>(total);
    // 3665 s splits into 5 seconds, 61 % 60 = 1 minute and 1 hour, shown as "1h1m".
    const int64_t seconds = wholeSeconds % 60;
    const int64_t minutes = (wholeSeconds / 60) % 60;
    if (total / 60.0 < 1.0) return std::to_string(seconds) + "s";
    if (total / 3600.0 < 1.0) return std::to_string(minutes) + "m" + std::to_string(seconds) + "s";
    return std::to_string(static_cast<int64_t>(total / 3600.0)) + "h" + std::to_string(minutes) + "m";
}

} // namespace velmoro
