#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// `velmoro save dump | get KEY | set KEY JSON`: inspects and edits the store in dataDir.
//
// Values are plain JSON without the store's type tag: 5, 0.333, true, "text", [1, 2], and record
// lists as arrays of objects with their field names. dump prints one "KEY VALUE" line per key,
// sorted; get prints the value. set keeps the type of a key that already holds a value and refuses
// a value that does not fit it (a record list must keep the fields and their kinds of the records
// already stored). A new key takes the narrowest type its JSON fits: an integer is an int, another
// number a float, then bool and string; an array of integers is a list of int, of numbers a list
// of float; an empty array or an array of objects is an untyped list, which the game's next typed
// load reads as whatever list type it asks for.
//
// Exit codes: 0 done, 1 get found no value, 2 usage error, bad JSON or a value that does not fit.
namespace velmoro {

int RunSaveTool(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                std::ostream& out, std::ostream& err);

} // namespace velmoro
