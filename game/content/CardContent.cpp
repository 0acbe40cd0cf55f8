/*
 * Turns the card JSON into a CardContent, either whole or not at all. LoadCards fetches the text
 * and ParseCards walks the player list and then the opponent list with one Check, which builds the
 * field paths and reports the faults. Parsing goes on after a faulty entry so that one run can
 * report several problems. The result grows in a local object and reaches the caller's only if the
 * check is still ok at the end.
 */
#include "game/content/CardContent.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/core/SaveKey.h"
#include "game/util/ContentFile.h"

namespace velmoro {

namespace {

using nlohmann::json;

struct Check : ContentCheck {
    explicit Check(const std::string& path) : ContentCheck("cards", path) {}


    // The type test comes first because get<std::string> throws on any other JSON type. Length is
    // counted in bytes, so a name with accented letters reaches the limit with fewer characters.
    // Of two equal names the first is accepted and the second reported.
    void Name(const json& entry, const std::string& where, std::set<std::string>& seen, std::string& out) {
        if (!entry.contains("name")) return Fail(where + ".name", "missing");
        if (!entry["name"].is_string() || entry["name"].get<std::string>().empty() ||
            entry["name"].get<std::string>().size() > kMaxCharacterName)
            return Fail(where + ".name", "must be a non-empty string of at most " + std::to_string(kMaxCharacterName) + " bytes");
        out = entry["name"].get<std::string>();
        if (!seen.insert(out).second) Fail(where + ".name", "\"" + out + "\" is already the name of another character");
    }

    // Four whole numbers, 0 to the most a stored count holds: one per card level
    void Levels(const json& entry, const std::string& where, const char* key, std::vector<int>& out) {
        // Gives paths such as "players[3].currentCardPower", to which a bad entry adds its index,
        // as in "players[3].currentCardPower[2]".
        const std::string field = where + "." + key;
        if (!entry.contains(key)) return Fail(field, "missing");
        const json& v = entry[key];
        if (!v.is_array() || v.size() != static_cast<size_t>(kCardLevels))
            return Fail(field, "needs " + std::to_string(kCardLevels) + " entries, one per card level");
        // The entries are appended below, so whatever the record held before has to go or the list
        // would end up longer than one entry per level.
        out.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            int n = 0;
            // Decoding comes first, since n means something only if it succeeds. The first bad
            // entry ends the list, which may leave it short; the failed check keeps such a record
            // from the caller.
            if (!DecodeSaveInt(v[i], n) || n < 0 || n > kMaxCardAmount)
                return Fail(field + "[" + std::to_string(i) + "]",
                            "must be a whole number, 0 to " + std::to_string(kMaxCardAmount));
            out.push_back(n);
        }
    }

    void Level(const json& entry, const std::string& where, int& out) {
        const std::string field = where + ".currentCardLevel";
        if (!entry.contains("currentCardLevel")) return Fail(field, "missing");
        if (!DecodeSaveInt(entry["currentCardLevel"], out) || out < 0 || out > kTopCardLevel)
            Fail(field, "must be a card level, 0 to " + std::to_string(kTopCardLevel));
    }

    // The list under `key`: a non-empty array of objects
    const json* List(const json& root, const char* key) {
        // The key is tested first because the const operator[] of nlohmann::json must not be used
        // with a key that is absent.
        if (!root.contains(key) || !root[key].is_array() || root[key].empty()) {
            Fail(key, "missing (a non-empty list of characters)");
            return nullptr;
        }
        // The limit itself is allowed: 64 characters pass and 65 are refused.
        if (root[key].size() > static_cast<size_t>(kMaxCharacters)) {
            Fail(key, std::to_string(root[key].size()) + " characters are more than the game shows (" +
                          std::to_string(kMaxCharacters) + ")");
            return nullptr;
        }
        // Points into root, so it can be used only as long as root lives and is not changed.
        return &root[key];
    }
};

} // namespace

std::vector<CardDB> CardContent::PlayerRecords() const {
    // Copies in list order, so record i belongs to players[i].
    std::vector<CardDB> records;
    for (const auto& p : players) records.push_back(p.record);
    return records;
}

std::vector<OpponentCardDB> CardContent::OpponentRecords() const {
    std::vector<OpponentCardDB> records;
    for (const auto& o : opponents) records.push_back(o.record);
    return records;
}

std::string DefaultCardsPath() {
    return ContentPath("cards.json");
}

bool LoadCards(const std::string& path, CardContent& out) {
    std::string text;
    if (!ReadContentFile("cards", path, text)) return false;
    return ParseCards(text, path, out);
}

bool ParseCards(const std::string& text, const std::string& path, CardContent& out) {
    Check check{path};
    json root;
    // Without a root object there is nothing further to check, so this fault ends the parse at
    // once.
    if (!check.ParseObject(text, "an object with \"players\" and \"opponents\"", root)) return false;
    check.OnlyKnown(root, "(file)", {"players", "opponents"});
    CardContent content;
    std::set<std::string> names;   // one namespace for every character: the collection shows them side by side
    // A null list has already been reported; skipping it still lets the opponents be checked in
    // the same run.
    if (const json* players = check.List(root, "players")) {
        for (size_t i = 0; i < players->size(); ++i) {
            const std::string where = "players[" + std::to_string(i) + "]";
            const json& entry = (*players)[i];
            if (!entry.is_object()) {
                check.Fail(where, "must be an object");
                // Skipping an entry shifts the later ones down in content, which does no harm as
                // the failed check means content is dropped.
                continue;
            }
            check.OnlyKnown(entry, where, {"name", "currentCardLevel", "currentCardPower", "currentCardAmount"});
            PlayerCharacter p;
            check.Name(entry, where, names, p.name);
            check.Level(entry, where, p.record.currentCardLevel);
            check.Levels(entry, where, "currentCardPower", p.record.currentCardPower);
            check.Levels(entry, where, "currentCardAmount", p.record.currentCardAmount);
            content.players.push_back(std::move(p));
        }
    }
    if (const json* opponents = check.List(root, "opponents")) {
        for (size_t i = 0; i < opponents->size(); ++i) {
            const std::string where = "opponents[" + std::to_string(i) + "]";
            const json& entry = (*opponents)[i];
            if (!entry.is_object()) {
                check.Fail(where, "must be an object");
                continue;
            }
            // Opponent records have no current level, so currentCardLevel is not among the keys
            // listed here.
            check.OnlyKnown(entry, where, {"name", "currentCardPower", "currentCardAmount"});
            OpponentCharacter o;
            check.Name(entry, where, names, o.name);
            check.Levels(entry, where, "currentCardPower", o.record.currentCardPower);
            check.Levels(entry, where, "currentCardAmount", o.record.currentCardAmount);
            content.opponents.push_back(std::move(o));
        }
    }
    // The one gate for all faults above; until here out has not been touched, so the caller keeps
    // its former content.
    if (!check.ok) return false;
    out = std::move(content);
    return true;
}

} // namespace velmoro
