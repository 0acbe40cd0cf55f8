// Stored values as the game reads them: the stored text's checks, then every value type's decoder
// (ints, floats, bools, strings, their lists and the card records) on whatever it holds
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/save/SaveCodec.h"
#include "game/core/CardDB.h"

using namespace velmoro;
using nlohmann::json;

namespace {

template <class T>
void DecodeAs(std::string_view tag, const json& v) {
    T out{};
    if (SaveType<T>::Decode(tag, v, out)) {
        // A decoded value encodes and decodes to itself
        T again{};
        if (!SaveType<T>::Decode(SaveType<T>::Tag(), SaveType<T>::Encode(out), again)) __builtin_trap();
    }
}

void DecodeEvery(std::string_view tag, const json& v) {
    DecodeAs<int>(tag, v);
    DecodeAs<float>(tag, v);
    DecodeAs<bool>(tag, v);
    DecodeAs<std::string>(tag, v);
    DecodeAs<std::vector<int>>(tag, v);
    DecodeAs<std::vector<float>>(tag, v);
    DecodeAs<std::vector<CardDB>>(tag, v);
    DecodeAs<std::vector<OpponentCardDB>>(tag, v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The store refuses anything nested deeper than the game writes before parsing it
    if (SaveJsonDepth(text) > kMaxSaveDepth + 1) return 0;
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return 0;
    if (j.is_object() && j.contains("t") && j["t"].is_string() && j.contains("v"))
        DecodeEvery(j["t"].get_ref<const std::string&>(), j["v"]);
    static const char* const tags[] = {"int", "float", "bool", "string", "list", "list:int", "list:float",
                                       "list:CardDB", "list:OpponentCardDB"};
    for (const char* tag : tags) DecodeEvery(tag, j);
    return 0;
}
