#pragma once
#include <string>

namespace velmoro {

// Stops a runaway loop: call Run once per pass (or use VELMORO_LOOP_GUARD()); more than 100000
// calls in a row from the same point throw, which is the one exception the game throws on purpose.
// Main thread only.
class InfiniteLoopDetector {
public:
    static constexpr int kLimit = 100000;

    // mn: method name, fp: file path, ln: line number
    static void Run(const std::string& mn, const std::string& fp, int ln);
    static void Reset();

private:
    static std::string prevPoint;
    static int detectionCount;
};

} // namespace velmoro

#define VELMORO_LOOP_GUARD() ::velmoro::InfiniteLoopDetector::Run(__func__, __FILE__, __LINE__)
