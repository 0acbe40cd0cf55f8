/*
 * Repairs the stored card lists against the game's current defaults, reports numbers outside their
 * range, and describes the stored keys for the save tool. Both card loaders run through
 * LoadMended, which starts from a copy of the defaults and lets MendRecord and MendLevels
 * overwrite only what the store holds in usable form. A shared Mend object carries the key's name
 * down and the news of a fault back up, which decides whether the list is saved again.
 */
#include "game/core/SaveKeys.h"

#include <cmath>
#include <cstdio>

#include "game/core/SlotState.h"

#include "engine/platform/Log.h"
#include "game/core/MergeKeys.h"
#include "game/core/SaveKeyNames.h"
#include "game/core/SettingsKeys.h"

namespace velmoro {

namespace {

using nlohmann::json;

// Collects the faults found in one stored list; each is an error line naming the key
struct Mend {
    const char* key;
    bool mended = false;

    void Fault(const std::string& what) {
        Log::Error(std::string("save: \"") + key + "\" " + what);
        mended = true;
    }
};

// A per-level list from the store: each valid entry kept, a missing or broken one (not an int, or
// negative where only counts make sense) taken from the default, entries past the last level left out
std::vector<int> MendLevels(const json& record, const char* field, const std::vector<int>& fallback, bool counts,
                            const std::string& where, Mend& mend) {
    // The contains check has to come first: indexing a const json object with an absent key is
    // undefined. A faulty field costs only itself, as the caller still reads the record's other
    // fields.
    if (!record.contains(field) || !record[field].is_array()) {
        mend.Fault(where + ": " + field + " is missing or not a list; using the defaults");
        return fallback;
    }
    const json& stored = record[field];
    // A wrong length is reported but the overlap is kept: with 4 default levels and 3 stored,
    // levels 0 to 2 come from the store and level 3 keeps its default.
    if (stored.size() != fallback.size())
        mend.Fault(where + ": " + field + " has " + std::to_string(stored.size()) + " entries, not " +
                   std::to_string(fallback.size()));
    std::vector<int> out = fallback;
    for (size_t level = 0; level < out.size() && level < stored.size(); ++level) {
        int value = 0;
        // out already holds the defaults, so a rejected entry needs no assignment. With counts
        // false any int passes, even a negative one; with counts true, -2 leaves the default and
        // 1000001 becomes 1000000.
        if (!DecodeSaveInt(stored[level], value)) {
            mend.Fault(where + ": " + field + "[" + std::to_string(level) + "] is not a number; using the default");
        } else if (counts && value < 0) {
            mend.Fault(where + ": " + field + "[" + std::to_string(level) + "] is " + std::to_string(value) +
                       "; using the default");
        } else if (counts && value > kMaxCardAmount) {
            mend.Fault(where + ": " + field + "[" + std::to_string(level) + "] is " + std::to_string(value) +
                       "; using " + std::to_string(kMaxCardAmount));
            out[level] = kMaxCardAmount;
        } else {
            out[level] = value;
        }
    }
    return out;
}

CardDB MendRecord(const json& stored, const CardDB& fallback, const std::string& where, Mend& mend) {
    CardDB r = fallback;
    int level = 0;
    if (!stored.contains("currentCardLevel") || !DecodeSaveInt(stored["currentCardLevel"], level)) {
        mend.Fault(where + ": currentCardLevel is missing or not a number; using the default");
    } else if (level < 0 || level > kTopCardLevel) {
        mend.Fault(where + ": currentCardLevel " + std::to_string(level) + " is not a card level; using the default");
    } else {
        r.currentCardLevel = level;
    }
    r.currentCardPower = MendLevels(stored, "currentCardPower", fallback.currentCardPower, false, where, mend);
    r.currentCardAmount = MendLevels(stored, "currentCardAmount", fallback.currentCardAmount, true, where, mend);
    return r;
}

OpponentCardDB MendRecord(const json& stored, const OpponentCardDB& fallback, const std::string& where, Mend& mend) {
    OpponentCardDB r = fallback;
    r.currentCardPower = MendLevels(stored, "currentCardPower", fallback.currentCardPower, false, where, mend);
    r.currentCardAmount = MendLevels(stored, "currentCardAmount", fallback.currentCardAmount, true, where, mend);
    return r;
}

template <class R>
std::vector<R> LoadMended(const SaveKey<std::vector<R>>& key, const std::vector<R>& defaults) {
    Mend mend{key.name};
    // Sized by the defaults and not by the store, so the result has one record per current
    // character even when the stored list is missing, short or too long.
    std::vector<R> records = defaults;
    std::optional<json> raw = SaveStore::Default().LoadRaw(key.name);
    const std::string tag = raw ? (*raw)["t"].get<std::string>() : "";
    // raw is tested first because an absent key leaves nothing to dereference. A list under the
    // untyped tag passes too; its records are checked one by one below.
    const bool isList = raw && (tag == SaveType<std::vector<R>>::Tag() || tag == kUntypedListTag) &&
                        (*raw)["v"].is_array();
    if (!raw) {
        mend.Fault("is missing; every character starts from its defaults");
    } else if (!isList) {
        mend.Fault("holds a value of type " + tag + ", not a list of " + SaveCodec<R>::typeName +
                   "; every character starts from its defaults");
    } else {
        const json& stored = (*raw)["v"];
        if (stored.size() != defaults.size())
            mend.Fault("has " + std::to_string(stored.size()) + " records for " + std::to_string(defaults.size()) +
                       " characters; " +
                       (stored.size() < defaults.size() ? "the missing ones start from their defaults"
                                                        : "the extra ones are left out"));
        for (size_t i = 0; i < records.size() && i < stored.size(); ++i) {
            const std::string where = "record " + std::to_string(i);
            if (!stored[i].is_object())
                mend.Fault(where + " is not a record; using its defaults");
            else
                records[i] = MendRecord(stored[i], defaults[i], where, mend);
        }
    }
    // One write covers all the faults; a list without any is not written again.
    if (mend.mended) key.Save(records);
    return records;
}

} // namespace

void ReportOutOfRange(const char* key, double value, double low, double high, double used) {
    auto show = [](double v) {
        char text[32];
        // Ten significant digits print the largest gem bound in full as 1000000000; plain %g keeps
        // six and would show 1e+09.
        std::snprintf(text, sizeof text, "%.10g", v);
        return std::string(text);
    };
    Log::Error(std::string("save: \"") + key + "\" is " + show(value) + ", outside " + show(low) + ".." + show(high) +
               "; using " + show(used));
}

int SaturatedAdd(int a, int b, int limit) {
    // Widening a before the addition keeps the sum itself from overflowing: 2000000000 +
    // 2000000000 is 4000000000 here and returns as 2147483647 under the default limit. The limit
    // must not be negative.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > limit) return limit;
    if (sum < -static_cast<long long>(limit)) return -limit;
    return static_cast<int>(sum);
}


namespace {

template <class T>
json Entry(const SaveKey<T>& key) {
    json entry{{"key", key.name}, {"type", SaveType<T>::Tag()}};
    // Bounds are held as doubles; integer keys turn them back into whole numbers, so StageNum
    // shows 1000000 rather than 1000000.0. An infinite bound means no limit and is omitted.
    auto bound = [](double v) { return std::is_integral_v<T> ? json(static_cast<long long>(v)) : json(v); };
    if (std::isfinite(key.low)) entry["low"] = bound(key.low);
    if (std::isfinite(key.high)) entry["high"] = bound(key.high);
    if constexpr (requires(const T& records) { records.front().currentCardAmount; }) {
        // The fields as the record is stored, each an int or a list of ints
        json fields = json::object();
        // Encoding a default-made record yields the field names and kinds without needing stored
        // data; an empty list still encodes as an array and so counts as "ints".
        const json record = SaveCodec<typename T::value_type>::Encode({});
        for (const auto& [field, value] : record.items())
            fields[field] = value.is_array() ? "ints" : "int";
        entry["fields"] = fields;
    }
    return entry;
}

} // namespace

json SaveKeys::Table() {
    using namespace SaveKeys;
    return {Entry(StageNum),        Entry(TmpStageNum),     Entry(CardDBs),        Entry(OpponentCardDBs),
            Entry(IsTradeUI),       Entry(gems),            Entry(isCardPackOpened), Entry(Percentage),
            Entry(currentCharNo),   Entry(favorGradetList), Entry(favorabilityList), Entry(slotStateList),
            Entry(slotstates),      Entry(isIllustTutorial), Entry(buyCount),      Entry(soundOn),
            Entry(hapticsOn),       Entry(language),        Entry(reducedMotion),  Entry(largerText),
            // written by the consent SDK
            Entry(SaveKey<std::string>{"ConsentDecision"})};
}

// The table is the one list of keys: the save tool's names come from it, so the two never drift
std::vector<std::string> SaveKeys::Names() {
    std::vector<std::string> names;
    for (const auto& entry : Table()) names.push_back(entry["key"].get<std::string>());
    return names;
}

std::string SaveKeys::TableText() {
    std::string text;
    // A key with a low bound must also have a high one, since both are read together. Bounds are
    // cut to whole numbers: Percentage's 0.0 and 1.0 print as 0..1, and a bound of 0.5 would print
    // as 0.
    for (const auto& entry : Table()) {
        if (!text.empty()) text += "\n";
        text += entry["key"].get<std::string>() + " " + entry["type"].get<std::string>();
        if (entry.contains("low"))
            text += " " + std::to_string(entry["low"].get<long long>()) + ".." + std::to_string(entry["high"].get<long long>());
    }
    return text;
}

int LoadPendingReplay(int characterCount) {
    if (!SaveKeys::TmpStageNum.Exists()) return 0;
    const int stored = SaveKeys::TmpStageNum.Load();
    // The key carries no range, since the limit depends on the character count, so the check
    // happens here. With 5 characters, 4 is accepted, while 5 or -1 is reported and overwritten
    // with 0.
    if (stored >= 0 && stored < characterCount) return stored;
    ReportOutOfRange(SaveKeys::TmpStageNum.name, stored, 0, characterCount - 1, 0);
    SaveKeys::TmpStageNum.Save(0);
    return 0;
}

std::vector<CardDB> LoadCardDBs(const std::vector<CardDB>& defaults) {
    return LoadMended(SaveKeys::CardDBs, defaults);
}

std::vector<OpponentCardDB> LoadOpponentCardDBs(const std::vector<OpponentCardDB>& defaults) {
    return LoadMended(SaveKeys::OpponentCardDBs, defaults);
}

} // namespace velmoro
