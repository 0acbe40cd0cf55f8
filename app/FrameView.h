#pragma once
#include <string>

namespace velmoro {

// The view of the game on screen, as --frame-stats names it: "run", "result" (a stage's result
// panel), "pack" (a card pack being opened), "trade", "merge"; other scenes by their own name
std::string CurrentView();

} // namespace velmoro
