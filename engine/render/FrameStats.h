#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace velmoro {

// What the backend did for one frame's picture
struct DrawCounts {
    int drawCalls = 0;           // geometry calls handed to the renderer
    int items = 0;               // draw list items drawn
    int skipped = 0;             // items left out: off-screen, or under an opaque full-screen item
    double blendedPixels = 0;    // output pixels covered by blended items (an estimate from their bounds)
    double viewportPixels = 0;   // the game's viewport
    int still = 0;               // items drawn as the still layer kept from an earlier frame
    double trimmedPixels = 0;    // output pixels of the bottom item left out: rows opaque items over it fill
};

// Frame times and draw counts per view of the game ("run", "trade", ...), for the figures printed
// at exit: median and 99th percentile frame, the median draw calls and blended screens, and when
// the view was first on screen. Views are reported in the order they first appeared.
class FrameStats {
public:
    using Clock = std::chrono::steady_clock;
    explicit FrameStats(Clock::time_point start = Clock::now()) : start_(start) {}

    void Add(const std::string& view, double frameMs, const DrawCounts& counts);
    // One line per view: "frame-stats: run frames 240, median 4.10 ms, p99 6.20 ms, draw calls 12,
    // blended 1.85 screens, skipped 3, still 0, trimmed 0.45 screens, first at 512 ms" (still: items
    // drawn as the still layer; trimmed: the bottom item's pixels left out under filled rows)
    std::vector<std::string> Lines() const;

private:
    struct View {
        std::string name;
        std::vector<float> frameMs;
        std::vector<int> drawCalls, skipped, still;
        std::vector<float> blendedScreens, trimmedScreens;
        double firstAtMs = 0;
    };
    Clock::time_point start_;
    std::vector<View> views_;
};

} // namespace velmoro
