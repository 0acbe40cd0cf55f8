// A track file as a level editor (or a typo) might leave it; an accepted track stays within what
// a track holds
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Log.h"
#include "game/content/TrackContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (velmoro::Log::SetLevel(velmoro::LogLevel::Off), true);
    (void)quiet;
    velmoro::TrackContent track;
    if (velmoro::ParseTrack(std::string(reinterpret_cast<const char*>(data), size), "track.json", track)) {
        if (track.gems.size() > static_cast<size_t>(velmoro::kMaxTrackGems)) __builtin_trap();
        if (track.path.size() > static_cast<size_t>(velmoro::kMaxPathPoints)) __builtin_trap();
    }
    return 0;
}
