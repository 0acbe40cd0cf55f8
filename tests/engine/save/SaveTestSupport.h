/*
 * Gives the save tests a struct that mixes the stored field kinds, and the codec that turns it
 * into JSON and back, so values can be compared whole.
 */
#pragma once
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/save/SaveCodec.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {

// A record of the kind the game stores: ints, a list, a float and a string
struct Probe {
    int level = 0;
    std::vector<int> power;
    float weight = 0;
    std::string name;
    bool operator==(const Probe&) const = default;
};

} // namespace velmoro::test

template <>
struct velmoro::SaveCodec<velmoro::test::Probe> {
    static nlohmann::json Encode(const test::Probe& p) {
        return {{"level", p.level}, {"power", p.power}, {"weight", EncodeSaveFloat(p.weight)}, {"name", p.name}};
    }
    static bool Decode(const nlohmann::json& j, test::Probe& p) {
        auto has = [&](const char* field) { return j.contains(field); };
        // Runs before any j["..."] lookup, because reading an absent key of a const object is
        // undefined. contains is also false for anything but an object, and get<std::string> would
        // throw on another type.
        if (!has("level") || !has("power") || !has("weight") || !has("name") || !j["name"].is_string())
            return false;
        p.name = j["name"].get<std::string>();
        return DecodeSaveInt(j["level"], p.level) && DecodeSaveFloat(j["weight"], p.weight) &&
               DecodeSaveInts(j["power"], p.power);
    }
    static constexpr const char* typeName = "Probe";
};
