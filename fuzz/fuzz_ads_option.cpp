// The --ads option's text
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sdk/AdsSettings.h"

// Gives ParseAdsSettings the input bytes in place and ignores its verdict, so only a crash counts
// as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    velmoro::ParseAdsSettings(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    return 0;
}
