#pragma once
#include <chrono>
#include <string>

namespace velmoro {

// Short texts for big numbers and durations on labels
class NumberFormatter {
public:
    // 999 → "999", 1500 → "1.5K", 2.5e15 → "2.5Q" (K, M, B, T, Q); one decimal with a suffix,
    // none below a thousand; halves round away from zero
    static std::string FormatNumber(double number);
    // Under a minute "59s", under an hour "3m5s", otherwise whole hours and minutes "1h1m"
    static std::string FormatTimeSpan(std::chrono::duration<double> timeSpan);
};

} // namespace velmoro
