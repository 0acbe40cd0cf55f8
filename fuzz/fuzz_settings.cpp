// content/settings.json
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Log.h"
#include "game/ads/AdSettingsLoader.h"

// Runs AdSettingsLoader::Parse on arbitrary bytes and drops its result; only a crash fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The comma expression yields true, which gives the once-only call a value to initialise the
    // static with.
    static const bool quiet = (velmoro::Log::SetLevel(velmoro::LogLevel::Off), true);
    (void)quiet;
    velmoro::AdSettingsLoader::Parse(std::string(reinterpret_cast<const char*>(data), size), "settings.json");
    return 0;
}
