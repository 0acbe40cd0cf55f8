#pragma once
// The art book's sound synthesis (not for game code: clips come from the asset store)
#include <vector>

namespace velmoro::art::detail {

// Mono samples at 44.1 kHz
std::vector<float> SynthUp();
std::vector<float> SynthDown();
std::vector<float> SynthMoney();
std::vector<float> SynthClap();
std::vector<float> SynthGateGood();
std::vector<float> SynthGateBad();
std::vector<float> SynthGem();
std::vector<float> SynthTrap();
std::vector<float> SynthLevelUp();
std::vector<float> SynthClick();
std::vector<float> SynthReveal();
std::vector<float> SynthDeal();
std::vector<float> SynthDeny();
std::vector<float> SynthMusicLoop();

} // namespace velmoro::art::detail
