/*
 * Turns the merge JSON into a MergeContent, either whole or not at all. ParseMerge reads
 * characters, grade targets, spawn costs and board into a local object, and then the initial
 * state, whose list sizes and ranges depend on those four. Faults are gathered in one Check, so
 * most of them do not stop the parse, and the result is moved to the caller only if none was
 * found. The roster of player character names comes from the caller and limits which characters
 * may appear.
 */
#include "game/content/MergeContent.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "game/util/ContentFile.h"

namespace velmoro {

namespace {

using nlohmann::json;

// The helpers are made to be chained: Field reports an absent key and returns null, and Int,
// Number and Array answer null with a silent false. A missing key thus gives one error line and
// not two.
struct Check : ContentCheck {
    explicit Check(const std::string& path) : ContentCheck("merge", path) {}

    // `key` of `object` when present, else a "missing" line and null
    const json* Field(const json& object, const std::string& where, const char* key) {
        if (object.contains(key)) return &object[key];
        // The caller's prefix includes its own dot, or is empty at the root: "board." and "slots"
        // give "board.slots".
        Fail(where + key, "missing");
        return nullptr;
    }

    bool Int(const json* v, const std::string& field, int lo, int hi, int& out) {
        if (!v) return false;
        // Both ends of the range are allowed. After a range fault out already holds the refused
        // number, so callers must go by the return value or by ok.
        if (DecodeSaveInt(*v, out) && out >= lo && out <= hi) return true;
        Fail(field, "must be a whole number, " + std::to_string(lo) + " to " + std::to_string(hi));
        return false;
    }

    bool Number(const json* v, const std::string& field, float& out) {
        if (!v) return false;
        // Zero passes here, and a field that needs more than zero tests that itself. A NaN fails
        // the comparison and is reported.
        if (DecodeSaveFloat(*v, out) && out >= 0.0f) return true;
        Fail(field, "must be a number, 0 or more");
        return false;
    }

    // An array of exactly `size` entries (any size when size < 0)
    bool Array(const json* v, const std::string& field, long size, const std::string& why) {
        if (!v) return false;
        // A negative size switches off the length test; why is used only in the message for a
        // fixed length.
        if (v->is_array() && (size < 0 || static_cast<long>(v->size()) == size)) return true;
        Fail(field, size < 0 ? "must be a list" : "needs " + std::to_string(size) + " entries, " + why);
        return false;
    }
};

// Calls can be nested for a list of lists: slot 5 of board 2 becomes
// "initial.slotstatesList[2][5]".
std::string At(const std::string& field, size_t i) { return field + "[" + std::to_string(i) + "]"; }

// Fills c as far as the entry allows and reports the rest through check, so c may be incomplete on
// return. The names set is shared by all calls for one file, which is how a repeated character is
// found.
void ParseCharacter(Check& check, const json& entry, const std::string& where, const std::vector<std::string>& roster,
                    std::set<std::string>& names, MergeCharacter& c) {
    check.OnlyKnown(entry, where, {"name", "maxFavor", "tokens"});
    if (const json* name = check.Field(entry, where + ".", "name")) {
        // The tests build on each other: the value must be a string before it is read, and it
        // enters names only once the roster is known to contain it.
        if (!name->is_string() || std::find(roster.begin(), roster.end(), name->get<std::string>()) == roster.end())
            check.Fail(where + ".name", "must be the name of a player character of the card content");
        else if (!names.insert(name->get<std::string>()).second)
            check.Fail(where + ".name", "\"" + name->get<std::string>() + "\" is already a merge character");
        else
            c.name = name->get<std::string>();
    }
    // The second test runs only after Number has succeeded, so an absent or negative maxFavor is
    // not reported twice.
    if (check.Number(check.Field(entry, where + ".", "maxFavor"), where + ".maxFavor", c.maxFavor) && c.maxFavor <= 0.0f)
        check.Fail(where + ".maxFavor", "must be more than 0");
    const json* tokens = check.Field(entry, where + ".", "tokens");
    const std::string tf = where + ".tokens";
    if (!check.Array(tokens, tf, -1, "")) return;
    if (tokens->empty() || tokens->size() > static_cast<size_t>(kMaxMergeTokenLevels))
        return check.Fail(tf, "needs 1 to " + std::to_string(kMaxMergeTokenLevels) + " levels (a picture each)");
    for (size_t i = 0; i < tokens->size(); ++i) {
        const std::string f = At(tf, i);
        const json& t = (*tokens)[i];
        if (!t.is_object()) {
            check.Fail(f, "must be an object");
            continue;
        }
        check.OnlyKnown(t, f, {"level", "favorValue"});
        MergeTokenLevel level;
        // The level must match its place in the list: entry 0 is level 1 and entry 2 is level 3.
        // This lets other code reach level L at index L - 1.
        if (check.Int(check.Field(t, f + ".", "level"), f + ".level", 1, kMaxMergeTokenLevels, level.level) &&
            level.level != static_cast<int>(i) + 1)
            check.Fail(f + ".level", "must be " + std::to_string(i + 1) + " (levels run 1, 2, ... in order)");
        // Values must rise strictly: 10, 25, 25 fails at the third entry. The first level has none
        // below it and is held only to the range.
        if (check.Int(check.Field(t, f + ".", "favorValue"), f + ".favorValue", 1, 1000000, level.favorValue) &&
            !c.tokens.empty() && level.favorValue <= c.tokens.back().favorValue)
            check.Fail(f + ".favorValue", "must be more than the level below's");
        // Added even after a fault, so that the next entry is compared with the one directly
        // before it.
        c.tokens.push_back(level);
    }
}

// A list of whole numbers in [lo, hi], one per character or slot
void Ints(Check& check, const json* v, const std::string& field, size_t size, const std::string& why, int lo, int hi,
          std::vector<int>& out) {
    // On a wrong length out is left as it was, so the caller cannot count on its size.
    if (!check.Array(v, field, static_cast<long>(size), why)) return;
    out.clear();
    for (size_t i = 0; i < v->size(); ++i) {
        // An entry that does not decode still takes a place in the list, which keeps the later
        // entries at their own index.
        int n = 0;
        check.Int(&(*v)[i], At(field, i), lo, hi, n);
        out.push_back(n);
    }
}

} // namespace

bool MergeContent::IsLocked(int slot) const {
    return std::find(lockedSlots.begin(), lockedSlots.end(), slot) != lockedSlots.end();
}

std::string DefaultMergePath() { return ContentPath("merge.json"); }

bool LoadMerge(const std::string& path, const std::vector<std::string>& roster, MergeContent& out) {
    std::string text;
    if (!ReadContentFile("merge", path, text)) return false;
    return ParseMerge(text, path, roster, out);
}

bool ParseMerge(const std::string& text, const std::string& path, const std::vector<std::string>& roster,
                MergeContent& out) {
    Check check{path};
    json root;
    if (!check.ParseObject(text, "an object with \"characters\", \"favorGradeTargetList\", \"spawnCosts\", \"board\" and \"initial\"", root))
        return false;
    check.OnlyKnown(root, "", {"characters", "favorGradeTargetList", "spawnCosts", "board", "initial"});
    MergeContent m;

    const json* characters = check.Field(root, "", "characters");
    if (check.Array(characters, "characters", -1, "")) {
        if (characters->empty()) check.Fail("characters", "needs at least one character");
        std::set<std::string> names;
        for (size_t i = 0; i < characters->size(); ++i) {
            const json& entry = (*characters)[i];
            MergeCharacter c;
            if (!entry.is_object())
                check.Fail(At("characters", i), "must be an object");
            else
                ParseCharacter(check, entry, At("characters", i), roster, names, c);
            // An invalid character is added too, which keeps the indices in step with the file.
            m.characters.push_back(std::move(c));
        }
    }

    const json* targets = check.Field(root, "", "favorGradeTargetList");
    if (check.Array(targets, "favorGradeTargetList", -1, "")) {
        if (targets->empty() || targets->size() > static_cast<size_t>(kMaxMergeGrades))
            check.Fail("favorGradeTargetList", "needs 1 to " + std::to_string(kMaxMergeGrades) + " grades (a picture each)");
        for (size_t i = 0; i < targets->size(); ++i) {
            float t = 0.0f;
            // The comparison needs a decoded number and a grade before it: targets 10, 20, 20 fail
            // at index 2, while the first may even be 0.
            if (check.Number(&(*targets)[i], At("favorGradeTargetList", i), t) && !m.favorGradeTargetList.empty() &&
                t <= m.favorGradeTargetList.back())
                check.Fail(At("favorGradeTargetList", i), "must be more than the grade below's (targets ascend)");
            m.favorGradeTargetList.push_back(t);
        }
    }

    const json* costs = check.Field(root, "", "spawnCosts");
    if (check.Array(costs, "spawnCosts", -1, "")) {
        if (costs->size() < 2) check.Fail("spawnCosts", "needs at least 2 entries (entry 1 is the price of a token)");
        for (size_t i = 0; i < costs->size(); ++i) {
            int n = 0;
            // Entry 1 is the price of a token and must be at least 1; the other entries may be 0.
            check.Int(&(*costs)[i], At("spawnCosts", i), i == 1 ? 1 : 0, 1000000, n);
            m.spawnCosts.push_back(n);
        }
    }

    if (const json* board = check.Field(root, "", "board")) {
        if (!board->is_object()) {
            check.Fail("board", "must be an object with \"slots\" and \"locked\"");
        } else {
            check.OnlyKnown(*board, "board", {"slots", "locked"});
            // Read before the locked list, because that list's range is taken from m.slots.
            check.Int(check.Field(*board, "board.", "slots"), "board.slots", 1, 64, m.slots);
            const json* locked = check.Field(*board, "board.", "locked");
            if (check.Array(locked, "board.locked", -1, "")) {
                for (size_t i = 0; i < locked->size(); ++i) {
                    int n = 0;
                    // With 12 slots the valid indices are 0 to 11. The max keeps the upper end
                    // from falling below 0 when the slot count itself was refused. A bad index is
                    // not recorded.
                    if (!check.Int(&(*locked)[i], At("board.locked", i), 0, std::max(0, m.slots - 1), n)) continue;
                    // Must come before the push, or each slot would find itself and count as a
                    // repeat.
                    if (m.IsLocked(n)) check.Fail(At("board.locked", i), "slot " + std::to_string(n) + " is listed twice");
                    m.lockedSlots.push_back(n);
                }
                // At least one slot has to stay open: of 12 slots, 11 may be locked but not 12.
                if (m.slots > 0 && static_cast<int>(m.lockedSlots.size()) >= m.slots)
                    check.Fail("board.locked", "leaves no slot open");
            }
        }
    }

    // The initial state is checked only if all before it was valid, since a wrong character count
    // or slot count would cause misleading errors here. Field runs before the ok test, so a
    // missing "initial" is reported in either case.
    if (const json* initial = check.Field(root, "", "initial"); initial && check.ok) {
        // Fail returns nothing, so the comma expression supplies the false that ends the parse.
        if (!initial->is_object()) return check.Fail("initial", "must be an object"), false;
        check.OnlyKnown(*initial, "initial", {"favorabilityList", "favorGradetList", "slotStateList", "slotstatesList"});
        const size_t n = m.characters.size();
        const std::string perCharacter = "one per character";
        const json* favor = check.Field(*initial, "initial.", "favorabilityList");
        // Once Array has confirmed n entries, the loop can index the list up to n without a
        // further test.
        if (check.Array(favor, "initial.favorabilityList", static_cast<long>(n), perCharacter))
            for (size_t i = 0; i < n; ++i) {
                float f = 0.0f;
                check.Number(&(*favor)[i], At("initial.favorabilityList", i), f);
                m.favorabilityList.push_back(f);
            }
        // A grade is an index into the targets: with 5 targets the allowed values are 0 to 4.
        Ints(check, check.Field(*initial, "initial.", "favorGradetList"), "initial.favorGradetList", n, perCharacter, 0,
             static_cast<int>(m.favorGradeTargetList.size()) - 1, m.favorGradetList);
        const json* kept = check.Field(*initial, "initial.", "slotStateList");
        // This list may have any length; its values are checked against a wide range only, not
        // against the slots or the characters.
        if (check.Array(kept, "initial.slotStateList", -1, ""))
            for (size_t i = 0; i < kept->size(); ++i) {
                int v = 0;
                check.Int(&(*kept)[i], At("initial.slotStateList", i), -1000000, 1000000, v);
                m.slotStateList.push_back(v);
            }
        const json* boards = check.Field(*initial, "initial.", "slotstatesList");
        if (check.Array(boards, "initial.slotstatesList", static_cast<long>(n), perCharacter))
            for (size_t i = 0; i < n; ++i) {
                SlotState s;
                // A slot holds 0 when empty or else a token level, so a character with 6 token
                // levels allows 0 to 6 on its own board.
                const int top = static_cast<int>(m.characters[i].tokens.size());
                Ints(check, &(*boards)[i], At("initial.slotstatesList", i), static_cast<size_t>(m.slots), "one per slot", 0,
                     top, s.slotStates);
                // Bounded by the list and not by m.slots, because Ints does not fill it when the
                // board has the wrong number of entries.
                for (size_t k = 0; k < s.slotStates.size(); ++k)
                    if (s.slotStates[k] != 0 && m.IsLocked(static_cast<int>(k)))
                        check.Fail(At(At("initial.slotstatesList", i), k), "a locked slot starts empty");
                m.slotstatesList.push_back(std::move(s));
            }
    }
    // Catches the faults of the initial state as well as the earlier ones; the caller's content is
    // replaced only after this point.
    if (!check.ok) return false;
    out = std::move(m);
    return true;
}

} // namespace velmoro
