#pragma once
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// `velmoro save dump | get KEY | set KEY JSON [--new]`: inspects and edits the store in dataDir.
//
// Values are plain JSON without the store's type tag: 5, 0.333, true, "text", [1, 2], and record
// lists as arrays of objects with their field names. dump prints one "KEY VALUE" line per key,
// sorted; get prints the value. set keeps the type of a key that already holds a value and refuses
// a value that does not fit it (a record list must keep the fields and their kinds of the records
// already stored). A new key takes the narrowest type its JSON fits: an integer is an int, another
// number a float, then bool and string; an array of integers is a list of int, of numbers a list
// of float; an empty array or an array of objects is an untyped list, which the game's next typed
// load reads as whatever list type it asks for. A key that is neither stored nor one of knownKeys
// (the game's) is refused unless --new is given, so a typo does not create a junk key. JSON nested
// deeper than kMaxSaveDepth is refused.
//
// dump and get never change the data directory, and read while a game runs; set is refused while
// a game holds the store. A missing or damaged store is reported, never replaced.
//
// Exit codes: 0 done; 1 no store, a damaged store, or get found no value; 2 usage error, bad JSON,
// a value that does not fit, an unknown key, or a store in use.
namespace velmoro {

// What `set` stores for JSON text: the tag and the value fitted to it, given the stored form the
// key holds now ({"t": .., "v": ..}, or nothing for a new key). Nothing, with the reason on err,
// when the text is refused
struct SaveToolValue {
    std::string tag;
    nlohmann::json value;
};
std::optional<SaveToolValue> FitSaveToolValue(const std::string& key, const std::string& text,
                                              const std::optional<nlohmann::json>& stored, std::ostream& err);
// A value as the tool prints it: JSON with a space after each comma and colon
std::string PlainSaveJson(const nlohmann::json& value);

int RunSaveTool(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                const std::vector<std::string>& knownKeys, std::ostream& out, std::ostream& err);

} // namespace velmoro
