/*
 * Gathers frame times and draw counts under each view's name and turns them into one text line per
 * view. Add finds the view, or creates it with its first-seen time, and appends one sample to each
 * of its lists. Nothing is summarised until Lines runs, so the lists grow with the frames
 * recorded.
 */
#include "engine/render/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace velmoro {
namespace {

// Works on its own copy, so sorting leaves the stored samples in frame order. The index is q times
// the count, rounded down: 240 samples give 120 for 0.5 and 237 for 0.99.
template <class T>
T Percentile(std::vector<T> v, double q) {
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    return v[i];
}

} // namespace

void FrameStats::Add(const std::string& view, double frameMs, const DrawCounts& counts) {
    auto it = std::find_if(views_.begin(), views_.end(), [&](const View& v) { return v.name == view; });
    if (it == views_.end()) {
        View v;
        v.name = view;
        v.firstAtMs = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        views_.push_back(std::move(v));
        it = views_.end() - 1;
    }
    it->frameMs.push_back(static_cast<float>(frameMs));
    it->drawCalls.push_back(counts.drawCalls);
    it->skipped.push_back(counts.skipped);
    it->still.push_back(counts.still);
    // A frame without viewport pixels still adds an entry of 0, which avoids the division and
    // keeps the lists equally long.
    it->trimmedScreens.push_back(
        counts.viewportPixels > 0 ? static_cast<float>(counts.trimmedPixels / counts.viewportPixels) : 0.0f);
    it->blendedScreens.push_back(
        counts.viewportPixels > 0 ? static_cast<float>(counts.blendedPixels / counts.viewportPixels) : 0.0f);
}

std::vector<std::string> FrameStats::Lines() const {
    std::vector<std::string> out;
    for (const View& v : views_) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "frame-stats: %s frames %zu, median %.2f ms, p99 %.2f ms, draw calls %d, blended %.2f screens, "
                      "skipped %d, still %d, trimmed %.2f screens, first at %.0f ms",
                      v.name.c_str(), v.frameMs.size(), Percentile(v.frameMs, 0.5), Percentile(v.frameMs, 0.99),
                      Percentile(v.drawCalls, 0.5), Percentile(v.blendedScreens, 0.5), Percentile(v.skipped, 0.5),
                      Percentile(v.still, 0.5), Percentile(v.trimmedScreens, 0.5), v.firstAtMs);
        out.emplace_back(line);
    }
    return out;
}

} // namespace velmoro
