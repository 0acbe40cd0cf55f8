#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmoro::SaveKeys {
// Every key the game stores, of every area, for the save tool's check of the keys it sets
std::vector<std::string> Names();
// Every key with the type tag the game stores it under, its range where it has one and, for a list
// of records, each field's kind ("int" or "ints"): [{"key", "type", "low", "high", "fields"}]. For
// `velmoro save keys`, so scripts read the table from the game instead of keeping a copy
nlohmann::json Table();
std::string TableText();   // the same, one "KEY TYPE [LOW..HIGH]" line per key
} // namespace velmoro::SaveKeys
