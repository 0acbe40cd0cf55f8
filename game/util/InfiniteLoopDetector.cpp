/*
 * Counts consecutive calls from one point, identified by path, line and method, and throws once
 * the count passes the limit; a call from elsewhere restarts it at 0.
 */
#include "game/util/InfiniteLoopDetector.h"

#include <stdexcept>

namespace velmoro {

std::string InfiniteLoopDetector::prevPoint;
int InfiniteLoopDetector::detectionCount = 0;

void InfiniteLoopDetector::Run(const std::string& mn, const std::string& fp, int ln) {
    std::string point = fp + std::to_string(ln) + " : " + mn + "()";
    if (point == prevPoint)
        ++detectionCount;
    else
        detectionCount = 0;
    // The state is kept on a throw, so the same point throws again until Reset or another point
    // intervenes.
    if (detectionCount > kLimit) throw std::runtime_error("Infinite Loop Detected: \n" + point + "\n\n");
    prevPoint = std::move(point);
}

void InfiniteLoopDetector::Reset() {
    prevPoint.clear();
    detectionCount = 0;
}

} // namespace velmoro
