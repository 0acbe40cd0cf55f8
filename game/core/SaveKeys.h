#pragma once
#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/save/SaveStore.h"
#include "game/core/CardDB.h"

// The game's progress in the save store: every key with its value type. Scenes hand data to each
// other only through these keys; each scene's controller loads what it needs when the scene
// creates it, and every change is saved the moment it happens (the whole value, by content).
// All calls go to SaveStore::Default() on the main thread.
namespace velmoro {

// A key of the store bound to its value type, so a key is never written as one type and read as
// another. Loading an absent key gives the type's default with an error line: readers whose key
// may be absent check Exists first, or use LoadOr / LoadOrSave.
// Ranges of stored counts: far beyond any real play, and low enough that a session's additions
// never overflow an int
inline constexpr int kMaxStageNum = 1000000;
inline constexpr int kMaxGems = 1000000000;
inline constexpr int kMaxCardAmount = 1000000;

// The error line of a stored number outside its key's range
void ReportOutOfRange(const char* key, double value, double low, double high, double used);

// An int or float key may carry the range its stored value must lie in: a value outside it (a
// hand edit, a damaged store) loads as the nearest end of the range, with an error line, and is
// written back, so a count the game adds to or an index it reads with is always one it can use.
template <class T>
struct SaveKey {
    const char* name;
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();

    bool Exists() const { return SaveStore::Default().Exists(name); }
    T Load() const {
        T value = SaveStore::Default().Load<T>(name);
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if (value < low || value > high) {
                const T mended = static_cast<T>(value < low ? low : high);
                ReportOutOfRange(name, value, low, high, mended);
                Save(mended);
                return mended;
            }
        }
        return value;
    }
    // Never a value Load would refuse: a number past its range, or a card count past its cap,
    // is saved at the bound (a count that reached it stays there)
    void Save(const T& value) const {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if (value < low || value > high) {
                SaveStore::Default().Save<T>(name, static_cast<T>(value < low ? low : high));
                return;
            }
        } else if constexpr (requires(const T& records) { records.front().currentCardAmount; }) {
            T held = value;
            for (auto& record : held)
                for (int& amount : record.currentCardAmount) amount = std::min(amount, kMaxCardAmount);
            SaveStore::Default().Save<T>(name, held);
            return;
        }
        SaveStore::Default().Save<T>(name, value);
    }
    // Absent: the fallback, and nothing is written
    T LoadOr(const T& fallback) const { return Exists() ? Load() : fallback; }
    // Absent: the fallback, written at once so later readers find it
    T LoadOrSave(const T& fallback) const {
        if (Exists()) return Load();
        Save(fallback);
        return fallback;
    }
};



// a + b, held inside -limit..limit (stored counts never wrap, nor leave their key's range)
int SaturatedAdd(int a, int b, int limit = std::numeric_limits<int>::max());

namespace SaveKeys {
// Stages completed: the next stage's number. Written on the first run (0) and by each stage result
inline constexpr SaveKey<int> StageNum{"StageNum", 0, kMaxStageNum};
// Character of a pending replay; 0 = none. Absent: 0, not written. Load it with LoadPendingReplay
inline constexpr SaveKey<int> TmpStageNum{"TmpStageNum"};
// Player and opponent characters' records; load them with LoadCardDBs / LoadOpponentCardDBs
inline constexpr SaveKey<std::vector<CardDB>> CardDBs{"CardDB"};
inline constexpr SaveKey<std::vector<OpponentCardDB>> OpponentCardDBs{"OpponentCardDB"};
// 1 once the trade scene has been opened. Absent: the run scene writes 0
inline constexpr SaveKey<int> IsTradeUI{"IsTradeUI", 0, 1};
// Gem balance. Absent: the run scene writes 0
inline constexpr SaveKey<int> gems{"gems", -kMaxGems, kMaxGems};
// The heads-up card pack was taken since the last stage result. Absent: false, not written
inline constexpr SaveKey<bool> isCardPackOpened{"isCardPackOpened"};
// Progress toward the next card pack, 0 to 1
inline constexpr SaveKey<float> Percentage{"Percentage", 0, 1};
// The merge scene's keys
inline constexpr SaveKey<int> currentCharNo{"currentCharNo"};
inline constexpr SaveKey<std::vector<int>> favorGradetList{"favorGradetList"};
inline constexpr SaveKey<std::vector<float>> favorabilityList{"favorabilityList"};
inline constexpr SaveKey<std::vector<int>> slotStateList{"slotStateList"};
// "slotstatesList" holds SlotState records: its typed key lives beside that record type
inline constexpr const char* slotstatesList = "slotstatesList";
inline constexpr SaveKey<bool> isIllustTutorial{"isIllustTutorial"};
// Tokens bought, counted up to 3 for the merge tutorials. Absent: 0, not written
inline constexpr SaveKey<int> buyCount{"buyCount", 0, 3};
// The settings panel's switches. Absent: on, not written
inline constexpr SaveKey<bool> soundOn{"soundOn"};
inline constexpr SaveKey<bool> hapticsOn{"hapticsOn"};
// The player's language code ("de"); absent: the system's preferred languages decide each start
inline constexpr SaveKey<std::string> language{"language"};
// Less motion and larger labels. Absent: reduced motion as the system prefers, normal text
inline constexpr SaveKey<bool> reducedMotion{"reducedMotion"};
inline constexpr SaveKey<bool> largerText{"largerText"};

// Every key above, for the save tool's check of the keys it sets
std::vector<std::string> Names();
// Every key with the type tag the game stores it under, its range where it has one and, for a list
// of records, each field's kind ("int" or "ints"): [{"key", "type", "low", "high", "fields"}]. For
// `velmoro save keys`, so scripts read the table from the game instead of keeping a copy
nlohmann::json Table();
std::string TableText();   // the same, one "KEY TYPE [LOW..HIGH]" line per key
} // namespace SaveKeys

// The pending replay's character: 0 (none) when absent, and when the stored number is not one of
// the characterCount characters (an error line, and 0 written back)
int LoadPendingReplay(int characterCount);

// The stored card records, matched to the characters the game has now (`defaults`: the scene
// data's first-run records, one per character). A stored list from a build with another number of
// characters, or a damaged one, would make the unchecked indexing of the scenes read out of
// bounds, so it is mended on load: missing characters start from their defaults, entries beyond
// the last character are left out, and inside a record a per-level list of the wrong length, a
// negative count or a level outside 0..3 takes the default's values where it is broken; a count
// above kMaxCardAmount is held there. Every
// valid value is kept. A mended list gets an error line per fault and is saved back at once; an
// absent key is mended to the defaults the same way.
std::vector<CardDB> LoadCardDBs(const std::vector<CardDB>& defaults);
std::vector<OpponentCardDB> LoadOpponentCardDBs(const std::vector<OpponentCardDB>& defaults);

} // namespace velmoro
