/*
 * Runs one save command against a SaveStore and reports the outcome as an exit code. RunSaveTool
 * checks the words first, opens the store for reading (dump, get) or editing (set), then hands
 * over to DumpAll, Get or Set. A set passes through three stages: ParseValue turns the text into
 * JSON, the stored tag or InferTag settles the type, and Fit converts the value to it. Only a
 * value that passes all three reaches SaveRaw. Values go to out and complaints to err, so printed
 * values stay free of messages.
 */
#include "engine/save/SaveTool.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "engine/save/SaveStore.h"

namespace velmoro {
namespace {
using nlohmann::json;

constexpr int kDone = 0;
// The read commands end here for a store that does not open, an absent key and an unreadable value
// alike.
constexpr int kAbsent = 1;
// A set that stores nothing ends here, including when the store does not open.
constexpr int kRefused = 2;

// Indent -1 keeps the text on one line and false leaves UTF-8 unescaped. The replace handler
// substitutes U+FFFD for invalid UTF-8, where the default handler would throw.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// JSON with a space after each comma and colon, as people write it
void Plain(const json& j, std::string& out) {
    // Recurses once per nesting level and appends to the same string: [1,{"a":2}] comes out as [1,
    // {"a": 2}].
    if (j.is_array()) {
        out += '[';
        for (size_t i = 0; i < j.size(); ++i) {
            if (i) out += ", ";
            Plain(j[i], out);
        }
        out += ']';
    } else if (j.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            out += Dump(json(it.key())) + ": ";
            Plain(it.value(), out);
        }
        out += '}';
    } else {
        // A string leaf comes out quoted and escaped, so a newline inside a value cannot break
        // dump's one line per key.
        out += Dump(j);
    }
}

std::string Plain(const json& j) {
    std::string out;
    Plain(j, out);
    return out;
}

// Asks the decoder itself whether the number is an int, so the tool needs no range rule of its
// own; the decoded number is dropped.
bool IsInt(const json& j) {
    int unused = 0;
    return DecodeSaveInt(j, unused);
}

std::string Describe(const std::string& tag) {
    if (tag == "int") return "an int";
    if (tag == "float") return "a float";
    if (tag == "bool") return "a bool";
    if (tag == "string") return "a string";
    if (tag == kUntypedListTag) return "a list";
    // Searching backwards from position 0 makes rfind a prefix test; dropping the five characters
    // of "list:" turns "list:int" into "a list of int".
    if (tag.rfind("list:", 0) == 0) return "a list of " + tag.substr(5);
    return "a value of type " + tag;
}

// The narrowest type that holds a new value; empty when none does
std::string InferTag(const json& v) {
    if (v.is_boolean()) return "bool";
    if (v.is_string()) return "string";
    // Must come before is_number, which is true for integers too. An integer the decoder turns
    // down gets no tag instead of falling through to float.
    if (v.is_number_integer()) return IsInt(v) ? "int" : "";
    if (v.is_number()) return "float";
    if (!v.is_array()) return "";
    // Must come before the loop: the flags below start true, so an empty array would otherwise
    // pass as list:int.
    if (v.empty()) return std::string(kUntypedListTag);
    // A flag survives only if every element agrees: [1, 2.5] clears integers but keeps numbers and
    // gives list:float, while [1, "a"] clears all three and gives no tag.
    bool integers = true, numbers = true, objects = true;
    for (const auto& e : v) {
        integers = integers && e.is_number_integer();
        numbers = numbers && e.is_number();
        objects = objects && e.is_object();
    }
    // Tested before numbers, which is also true here. One element that is no int rejects the whole
    // list rather than turning it into floats.
    if (integers) {
        for (const auto& e : v)
            if (!IsInt(e)) return "";
        return "list:int";
    }
    if (numbers) return "list:float";
    if (objects) return std::string(kUntypedListTag);
    return "";
}

// A record keeps its fields and their kinds: the same field names, integers where the model has
// integers, numbers where it has floats, and so on inside lists and nested objects
bool SameShape(const json& value, const json& model) {
    switch (model.type()) {
    case json::value_t::object:
        // Equal sizes, together with every model field being found below, rule out extra fields
        // without a second loop.
        if (!value.is_object() || value.size() != model.size()) return false;
        for (auto it = model.begin(); it != model.end(); ++it) {
            auto found = value.find(it.key());
            if (found == value.end() || !SameShape(*found, it.value())) return false;
        }
        return true;
    case json::value_t::array:
        if (!value.is_array()) return false;
        // Elements are compared with the model's first element only; an empty model list says
        // nothing about its elements, so it accepts whatever they are.
        for (const auto& e : value)
            if (!model.empty() && !SameShape(e, model.front())) return false;
        return true;
    // The parser stores 5 as unsigned and -5 as signed, so both count as one kind and either can
    // replace the other.
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return value.is_number_integer();
    // A whole number may fill a float field: 2 fits where the model has 2.5.
    case json::value_t::number_float: return value.is_number();
    default: return value.type() == model.type();
    }
}

// value as stored under tag (floats rounded to float), or nothing if it does not fit; model is
// the records a typed record list holds now
std::optional<json> Fit(const std::string& tag, const json& value, const json* model) {
    float f = 0;
    if (tag == "int") return IsInt(value) ? std::optional<json>(value) : std::nullopt;
    // Stores the encoding of the decoded float, not the digits that were typed.
    if (tag == "float") return DecodeSaveFloat(value, f) ? std::optional<json>(EncodeSaveFloat(f)) : std::nullopt;
    if (tag == "bool") return value.is_boolean() ? std::optional<json>(value) : std::nullopt;
    if (tag == "string") return value.is_string() ? std::optional<json>(value) : std::nullopt;
    // Past the scalar tags only lists are left; a tag without that prefix, or a value that is not
    // an array, fits nothing.
    if (tag.rfind("list", 0) != 0 || !value.is_array()) return std::nullopt;
    // The first stored record stands for all of them. Without one, the elements only have to be
    // objects.
    const json* record = model && model->is_array() && !model->empty() ? &model->front() : nullptr;
    // Made an array explicitly, because a default json is null and an empty input list must come
    // out as [].
    json list = json::array();
    for (const auto& e : value) {
        if (tag == "list:int") {
            if (!IsInt(e)) return std::nullopt;
            list.push_back(e);
        } else if (tag == "list:float") {
            if (!DecodeSaveFloat(e, f)) return std::nullopt;
            list.push_back(EncodeSaveFloat(f));
        } else {
            // Untyped lists take this branch too, with no model to compare against.
            if (!e.is_object() || (record && !SameShape(e, *record))) return std::nullopt;
            list.push_back(e);
        }
    }
    return list;
}

int Get(SaveStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    auto stored = store.LoadRaw(key);
    if (!stored) {
        // LoadRaw answers nothing for both an absent and an unreadable value; Exists tells them
        // apart.
        err << (store.Exists(key) ? "save: the value of \"" + key + "\" is unreadable\n"
                                  : "save: no value for \"" + key + "\"\n");
        return kAbsent;
    }
    out << Plain((*stored)["v"]) << '\n';
    return kDone;
}

int DumpAll(SaveStore& store, std::ostream& out, std::ostream& err) {
    int exit = kDone;
    for (const auto& key : store.Keys()) {
        if (auto stored = store.LoadRaw(key)) {
            out << key << ' ' << Plain((*stored)["v"]) << '\n';
        } else {
            err << "save: the value of \"" << key << "\" is unreadable\n";
            // One unreadable value does not stop the dump: the remaining keys are still printed
            // and the exit code remembers it.
            exit = kAbsent;
        }
    }
    return exit;
}

// The JSON of a value to set; nothing, with a line saying why, when it is not one
std::optional<json> ParseValue(const std::string& text, std::ostream& err) {
    // Measured on the text before parsing, so input past the limit never becomes a tree for Plain
    // and SameShape to recurse through.
    if (SaveJsonDepth(text) > kMaxSaveDepth) {
        err << "save: the JSON is nested deeper than " << kMaxSaveDepth << " levels\n";
        return std::nullopt;
    }
    try {
        return json::parse(text);
    } catch (const json::out_of_range&) {
        err << "save: a number in " << text << " is out of range for any stored value\n";
    } catch (const json::exception&) {
        err << "save: not valid JSON: " << text << '\n';
    }
    return std::nullopt;
}

int Set(SaveStore& store, const std::string& key, const std::string& text, bool allowNew,
        const std::vector<std::string>& knownKeys, std::ostream& err) {
    const auto stored = store.LoadRaw(key);
    // With an unreadable value the key's type is unknown, so it is left alone rather than
    // overwritten, even with --new.
    if (!stored && store.Exists(key)) {
        err << "save: the value of \"" << key << "\" is unreadable; nothing changed\n";
        return kRefused;
    }
    // A key that already holds a value skips this check, so one created with --new can be set
    // again without it.
    if (!stored && !allowNew && std::find(knownKeys.begin(), knownKeys.end(), key) == knownKeys.end()) {
        std::string known;
        for (const auto& k : knownKeys) known += (known.empty() ? "" : ", ") + k;
        err << "save: \"" << key << "\" is not a key of the game (" << known << "); add --new to create it\n";
        return kRefused;
    }
    const auto fitted = FitSaveToolValue(key, text, stored, err);
    if (!fitted) return kRefused;
    return store.SaveRaw(key, fitted->tag, fitted->value) ? kDone : kRefused;
}

} // namespace

// Works from the stored form alone and touches no store, so a caller can test a value without
// writing it.
std::optional<SaveToolValue> FitSaveToolValue(const std::string& key, const std::string& text,
                                              const std::optional<json>& stored, std::ostream& err) {
    const auto parsed = ParseValue(text, err);
    if (!parsed) return std::nullopt;
    const json& value = *parsed;
    const std::string storedTag = stored ? (*stored)["t"].get<std::string>() : "";
    // A new key, or an untyped list taking new elements, gets the type the JSON says
    const bool infer = !stored || (storedTag == kUntypedListTag && value.is_array());
    // With an untyped list stored, [1, 2] becomes list:int, while 5 keeps the untyped tag and is
    // then refused by Fit for not being an array.
    const std::string tag = infer ? InferTag(value) : storedTag;
    const bool recordList = tag.rfind("list:", 0) == 0 && tag != "list:int" && tag != "list:float";
    // Points into the caller's stored value, which outlives the call to Fit.
    const json* model = recordList && stored ? &(*stored)["v"] : nullptr;
    // An empty tag means InferTag found no type, so Fit is skipped and the value refused below.
    const auto fitted = tag.empty() ? std::nullopt : Fit(tag, value, model);
    if (!fitted) {
        if (stored)
            err << "save: \"" << key << "\" holds " << Describe(storedTag) << "; " << Plain(value) << " does not fit\n";
        else
            err << "save: no stored type holds " << Plain(value) << '\n';
        return std::nullopt;
    }
    return SaveToolValue{tag, *fitted};
}

std::string PlainSaveJson(const json& value) { return Plain(value); }

int RunSaveTool(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                const std::vector<std::string>& knownKeys, std::ostream& out, std::ostream& err) {
    std::vector<std::string> words;
    bool allowNew = false;
    for (const auto& a : args) {
        // Taken out wherever it stands, so the remaining words can be checked by position.
        if (a == "--new")
            allowNew = true;
        else
            words.push_back(a);
    }
    const std::string command = words.empty() ? "" : words[0];
    // Settled before the store is opened, so a usage error never reaches the data directory. Only
    // set accepts --new.
    const bool wellFormed = (command == "dump" && words.size() == 1 && !allowNew) ||
                            (command == "get" && words.size() == 2 && !allowNew) ||
                            (command == "set" && words.size() == 3);
    if (!wellFormed) {
        err << "usage: velmoro save dump | get KEY | set KEY JSON [--new] [--data-dir D]\n";
        return kRefused;
    }
    SaveStore store;
    const bool reading = command != "set";
    if (!store.Open(dataDir, reading ? SaveAccess::Read : SaveAccess::Edit)) {
        err << "save: " << store.Problem() << '\n';
        return reading ? kAbsent : kRefused;
    }
    if (command == "get") return Get(store, words[1], out, err);
    if (command == "set") return Set(store, words[1], words[2], allowNew, knownKeys, err);
    // The check above let three commands through, so this is dump.
    return DumpAll(store, out, err);
}

} // namespace velmoro
