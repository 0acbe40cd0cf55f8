// content/merge.json as a player might edit it
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "game/content/MergeContent.h"

// Parses arbitrary bytes as merge content against a fixed roster; the result is ignored, so only a
// crash fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (velmoro::Log::SetLevel(velmoro::LogLevel::Off), true);
    (void)quiet;
    // Constant across runs, so a failing input meets the same names when replayed.
    static const std::vector<std::string> roster{"Aria", "Bela", "Coral", "Dalia", "Elin", "Fern"};
    velmoro::MergeContent merge;
    velmoro::ParseMerge(std::string(reinterpret_cast<const char*>(data), size), "merge.json", roster, merge);
    return 0;
}
