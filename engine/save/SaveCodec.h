#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// How values map to the save store's stored form: a type tag plus a JSON value.
//
// Tags: "int", "float", "bool", "string", "list:int", "list:float", "list:<typeName>" for a list
// of records, and "list" for a list whose element type is not known (written by the save tool for
// an empty array or an array of objects). A typed load accepts its own tag and the narrower ones
// whose content it can read: "int" loads as a float, "list:int" as a list of float, and "list" as
// any list type as long as every element decodes.
namespace velmoro {

// A record type stored in lists plugs in by specialising this in its own (game) code:
//   template <> struct SaveCodec<CardDB> {
//       static nlohmann::json Encode(const CardDB&);            // an object, one field per member
//       static bool Decode(const nlohmann::json&, CardDB&);     // false if a field is missing or wrong
//       static constexpr const char* typeName = "CardDB";
//   };
// Decode must not throw: check each field's JSON type before reading it.
template <class R>
struct SaveCodec;

// A float as the shortest decimal that reads back as the same float, so 0.333f is stored as
// 0.333 and loads as exactly 0.333f. Codecs use it for float fields
nlohmann::json EncodeSaveFloat(float value);
bool DecodeSaveFloat(const nlohmann::json& j, float& out);   // any finite number in float range
// A JSON integer in int range (inline: lists of ints decode it per element)
inline bool DecodeSaveInt(const nlohmann::json& j, int& out) {
    if (const auto* u = j.get_ptr<const nlohmann::json::number_unsigned_t*>()) {
        if (*u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(*u);
        return true;
    }
    // Past the unsigned case, what reads as a signed integer is one
    const auto* i = j.get_ptr<const nlohmann::json::number_integer_t*>();
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(*i);
    return true;
}

inline constexpr std::string_view kUntypedListTag = "list";

// Values nest at most this deep (a list of records holding lists is 3): deeper JSON is refused
// before it is parsed or printed, so no hand-made value can exhaust the stack
inline constexpr int kMaxSaveDepth = 64;
// The deepest nesting of arrays and objects in JSON text, strings skipped; stops counting past
// kMaxSaveDepth + 2
int SaveJsonDepth(std::string_view text);

// One specialisation per value type the store holds
template <class T>
struct SaveType;

template <>
struct SaveType<int> {
    static std::string Tag() { return "int"; }
    static std::string What() { return "an int"; }
    static nlohmann::json Encode(int v) { return v; }
    static bool Decode(std::string_view tag, const nlohmann::json& j, int& out) {
        return tag == "int" && DecodeSaveInt(j, out);
    }
};

template <>
struct SaveType<float> {
    static std::string Tag() { return "float"; }
    static std::string What() { return "a float"; }
    static nlohmann::json Encode(float v) { return EncodeSaveFloat(v); }
    static bool Decode(std::string_view tag, const nlohmann::json& j, float& out) {
        return (tag == "float" || tag == "int") && DecodeSaveFloat(j, out);
    }
};

template <>
struct SaveType<bool> {
    static std::string Tag() { return "bool"; }
    static std::string What() { return "a bool"; }
    static nlohmann::json Encode(bool v) { return v; }
    static bool Decode(std::string_view tag, const nlohmann::json& j, bool& out) {
        if (tag != "bool" || !j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
};

template <>
struct SaveType<std::string> {
    static std::string Tag() { return "string"; }
    static std::string What() { return "a string"; }
    static nlohmann::json Encode(const std::string& v) { return v; }
    static bool Decode(std::string_view tag, const nlohmann::json& j, std::string& out) {
        if (tag != "string" || !j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
};

namespace save_detail {
template <class E, class Element>
bool DecodeList(const nlohmann::json& j, std::vector<E>& out, Element decodeOne) {
    const auto* items = j.get_ptr<const nlohmann::json::array_t*>();
    if (!items) return false;
    out.clear();
    out.reserve(items->size());
    for (const auto& item : *items) {
        E e{};
        if (!decodeOne(item, e)) return false;
        out.push_back(std::move(e));
    }
    return true;
}
} // namespace save_detail

// Lists inside records
inline bool DecodeSaveInts(const nlohmann::json& j, std::vector<int>& out) {
    return save_detail::DecodeList(j, out, DecodeSaveInt);
}
inline bool DecodeSaveFloats(const nlohmann::json& j, std::vector<float>& out) {
    return save_detail::DecodeList(j, out, DecodeSaveFloat);
}

template <>
struct SaveType<std::vector<int>> {
    static std::string Tag() { return "list:int"; }
    static std::string What() { return "a list of int"; }
    static nlohmann::json Encode(const std::vector<int>& v) { return v; }
    static bool Decode(std::string_view tag, const nlohmann::json& j, std::vector<int>& out) {
        if (tag != "list:int" && tag != kUntypedListTag) return false;
        return DecodeSaveInts(j, out);
    }
};

template <>
struct SaveType<std::vector<float>> {
    static std::string Tag() { return "list:float"; }
    static std::string What() { return "a list of float"; }
    static nlohmann::json Encode(const std::vector<float>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (float f : v) a.push_back(EncodeSaveFloat(f));
        return a;
    }
    static bool Decode(std::string_view tag, const nlohmann::json& j, std::vector<float>& out) {
        if (tag != "list:float" && tag != "list:int" && tag != kUntypedListTag) return false;
        return DecodeSaveFloats(j, out);
    }
};

template <class R>
struct SaveType<std::vector<R>> {
    static std::string Tag() { return std::string("list:") + SaveCodec<R>::typeName; }
    static std::string What() { return std::string("a list of ") + SaveCodec<R>::typeName; }
    static nlohmann::json Encode(const std::vector<R>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const R& r : v) a.push_back(SaveCodec<R>::Encode(r));
        return a;
    }
    static bool Decode(std::string_view tag, const nlohmann::json& j, std::vector<R>& out) {
        if (tag != Tag() && tag != kUntypedListTag) return false;
        return save_detail::DecodeList(j, out, [](const nlohmann::json& item, R& r) {
            return item.is_object() && SaveCodec<R>::Decode(item, r);
        });
    }
};

} // namespace velmoro
