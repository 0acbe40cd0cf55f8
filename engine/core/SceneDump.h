#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace velmoro {

// The scene inspector: every loaded scene (the persistent one first) with every object's name,
// tag, activeSelf, components (type and inspectable fields, through Component::Inspect) and
// children in order
nlohmann::json DumpScenes();
bool WriteSceneDump(const std::string& path);

} // namespace velmoro
