/*
 * Finds, reads and checks the game's data files. A loader reads the text, turns it into a JSON
 * object, then checks its keys. Problems are logged and recorded in `ok` instead of thrown, so one
 * pass can report several.
 */
#include "game/util/ContentFile.h"

#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"

namespace velmoro {

std::string ContentPath(const std::string& relative) {
#ifdef VELMORO_SOURCE_DIR
    return std::string(VELMORO_SOURCE_DIR) + "/content/" + relative;
#else
    return "content/" + relative;
#endif
}

bool ReadContentFile(const std::string& kind, const std::string& path, std::string& text) {
    std::ifstream in(path);
    if (!in) {
        Log::Error(kind + ": " + path + ": cannot open the file");
        return false;
    }
    std::stringstream s;
    // An empty file still counts as read and gives empty text; ParseObject then rejects it as
    // invalid JSON.
    s << in.rdbuf();
    text = s.str();
    return true;
}

void ContentCheck::Fail(const std::string& field, const std::string& problem) {
    Log::Error(kind + ": " + path + ": " + field + ": " + problem);
    ok = false;
}

bool ContentCheck::ParseObject(const std::string& text, const std::string& shape, nlohmann::json& root) {
    // The false turns exceptions off: bad text gives a discarded value, tested next.
    root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        Fail("(file)", "not valid JSON");
        return false;
    }
    if (!root.is_object()) {
        Fail("(file)", "must be " + shape);
        return false;
    }
    return true;
}

void ContentCheck::OnlyKnown(const nlohmann::json& object, const std::string& where,
                             const std::set<std::string>& known) {
    // Avoids a doubled or leading dot: "a" and "a." both name key b as "a.b", and an empty `where`
    // gives "b".
    const std::string prefix = where.empty() || where.back() == '.' ? where : where + ".";
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.count(it.key())) Fail(prefix + it.key(), "unknown field");
}

} // namespace velmoro
