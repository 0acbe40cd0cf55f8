// The --consent option's text
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sdk/ConsentSimulated.h"

// Copies the input into a string, embedded zeros included, and discards whatever
// ParseConsentPolicy returns.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmoro::ParseConsentPolicy(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
