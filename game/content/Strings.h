#pragma once
#include <string>

// Every text the player reads, from content/strings.json ("strings": key → text), so a translation
// is one more file. Loaded on the first lookup.
namespace velmoro {

// The text of a key; a key the table lacks gives the key itself back, with one error line per key
const std::string& Text(const std::string& key);
// The same with its "{}" replaced by `value`
std::string Text(const std::string& key, const std::string& value);
std::string Text(const std::string& key, int value);

// Reads a table from text (path only names it in errors); false with an error line per problem,
// and the table in use is then left as it was
bool LoadStrings(const std::string& text, const std::string& path);

} // namespace velmoro
