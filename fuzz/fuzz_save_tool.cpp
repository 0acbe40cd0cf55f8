// The save tool's `set KEY JSON`: any text against a new key and against keys holding each kind
// of value, and the printing of whatever it accepts
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/save/SaveTool.h"

using namespace velmoro;
using nlohmann::json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::optional<json> stored[] = {
        std::nullopt,
        json{{"t", "int"}, {"v", 5}},
        json{{"t", "float"}, {"v", 0.5}},
        json{{"t", "list"}, {"v", json::array()}},
        json{{"t", "list:float"}, {"v", {0.5, 1}}},
        json::parse(R"({"t": "list:CardDB", "v": [{"currentCardAmount": [0, 1, 0, 0], "currentCardLevel": 2,
                        "currentCardPower": [1, 2, 3, 6]}]})"),
    };
    for (const auto& s : stored) {
        std::ostringstream err;
        if (auto fitted = FitSaveToolValue("k", text, s, err)) {
            const std::string shown = PlainSaveJson(fitted->value);
            // What the tool prints reads back as the same value
            std::ostringstream again;
            auto reread = FitSaveToolValue("k", shown, json{{"t", fitted->tag}, {"v", fitted->value}}, again);
            if (!reread || reread->value != fitted->value) __builtin_trap();
        } else if (err.str().empty()) {
            __builtin_trap();   // a refusal always says why
        }
    }
    return 0;
}
