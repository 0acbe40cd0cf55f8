#include "game/content/Strings.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/util/ContentFile.h"

namespace velmoro {

namespace {

struct Table {
    bool loaded = false;
    std::map<std::string, std::string> texts;
    std::set<std::string> reportedMissing;
};

Table& Strings() {
    static Table table;
    if (!table.loaded) {
        table.loaded = true;   // one attempt: a broken file is reported once, then keys show
        const std::string path = ContentPath("strings.json");
        std::string text;
        if (ReadContentFile("strings", path, text)) LoadStrings(text, path);
    }
    return table;
}

} // namespace

bool LoadStrings(const std::string& text, const std::string& path) {
    ContentCheck check("strings", path);
    nlohmann::json root;
    if (!check.ParseObject(text, "an object with \"strings\"", root)) return false;
    check.OnlyKnown(root, "", {"language", "strings"});
    auto found = root.find("strings");
    if (found == root.end() || !found->is_object()) {
        check.Fail("strings", "must be an object of key to text");
        return false;
    }
    std::map<std::string, std::string> texts;
    for (auto it = found->begin(); it != found->end(); ++it) {
        if (!it->is_string()) {
            check.Fail("strings." + it.key(), "must be text");
            continue;
        }
        texts[it.key()] = it->get<std::string>();
    }
    if (!check.ok) return false;
    Table& table = Strings();
    table.texts = std::move(texts);
    table.reportedMissing.clear();
    return true;
}

const std::string& Text(const std::string& key) {
    Table& table = Strings();
    auto it = table.texts.find(key);
    if (it != table.texts.end()) return it->second;
    if (table.reportedMissing.insert(key).second) Log::Error("strings: no text for \"" + key + "\"");
    return *table.reportedMissing.find(key);
}

std::string Text(const std::string& key, const std::string& value) {
    std::string text = Text(key);
    auto at = text.find("{}");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::string Text(const std::string& key, int value) { return Text(key, std::to_string(value)); }

} // namespace velmoro
