#pragma once
#include <string>

// Reading the game's data files (content/): where they are and their whole text
namespace velmoro {

// The path of a file or folder under content/, e.g. ContentPath("cards.json")
std::string ContentPath(const std::string& relative);

// The whole file into text; false with the line "<kind>: <path>: cannot open the file" if it cannot
bool ReadContentFile(const std::string& kind, const std::string& path, std::string& text);

} // namespace velmoro
