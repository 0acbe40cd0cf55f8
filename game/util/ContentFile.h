#pragma once
#include <set>
#include <string>

#include <nlohmann/json.hpp>

// Reading the game's data files (content/): where they are and their whole text
namespace velmoro {

// The path of a file or folder under content/, e.g. ContentPath("cards.json")
std::string ContentPath(const std::string& relative);

// The whole file into text; false with the line "<kind>: <path>: cannot open the file" if it cannot
bool ReadContentFile(const std::string& kind, const std::string& path, std::string& text);

// Base of the content checkers: each problem is one line "<kind>: <path>: <field>: <problem>",
// and `ok` turns false at the first
struct ContentCheck {
    ContentCheck(std::string kind, const std::string& path) : kind(std::move(kind)), path(path) {}

    std::string kind;
    const std::string& path;
    bool ok = true;

    void Fail(const std::string& field, const std::string& problem);
    // The file's text as one JSON object; false (after the line) when it is not valid JSON or not an
    // object, which `shape` then describes ("an object with ...")
    bool ParseObject(const std::string& text, const std::string& shape, nlohmann::json& root);
    // Every key of `object` must be one of `known`; fields are named `where.key` (or `where` + key
    // when `where` is empty or already ends in a dot)
    void OnlyKnown(const nlohmann::json& object, const std::string& where, const std::set<std::string>& known);
};

} // namespace velmoro
