#pragma once
#include <string>
#include <vector>

namespace velmoro::SaveKeys {
// Every key the game stores, of every area, for the save tool's check of the keys it sets
std::vector<std::string> Names();
} // namespace velmoro::SaveKeys
