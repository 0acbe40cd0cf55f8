#pragma once
// The art book's sound synthesis (not for game code: clips come from the asset store)
#include <vector>

namespace velmoro::art::detail {

// Mono samples at 44.1 kHz
std::vector<float> SynthUp();
std::vector<float> SynthDown();
std::vector<float> SynthMoney();
std::vector<float> SynthClap();

} // namespace velmoro::art::detail
