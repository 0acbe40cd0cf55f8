#pragma once
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>   // Required for: mkdtemp()

#include "engine/save/SaveCodec.h"

namespace velmoro::test {

// A record of the kind the game stores: ints, a list, a float and a string
struct Probe {
    int level = 0;
    std::vector<int> power;
    float weight = 0;
    std::string name;
    bool operator==(const Probe&) const = default;
};

// A fresh directory under the system's temp dir, removed with everything in it
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoro-save-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace velmoro::test

template <>
struct velmoro::SaveCodec<velmoro::test::Probe> {
    static nlohmann::json Encode(const test::Probe& p) {
        return {{"level", p.level}, {"power", p.power}, {"weight", EncodeSaveFloat(p.weight)}, {"name", p.name}};
    }
    static bool Decode(const nlohmann::json& j, test::Probe& p) {
        auto has = [&](const char* field) { return j.contains(field); };
        if (!has("level") || !has("power") || !has("weight") || !has("name") || !j["name"].is_string())
            return false;
        p.name = j["name"].get<std::string>();
        return DecodeSaveInt(j["level"], p.level) && DecodeSaveFloat(j["weight"], p.weight) &&
               DecodeSaveInts(j["power"], p.power);
    }
    static constexpr const char* typeName = "Probe";
};
