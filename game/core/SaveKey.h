#pragma once
#include <algorithm>
#include <limits>
#include <type_traits>

#include "engine/save/SaveStore.h"

// A key of the game's save store bound to its value type. The keys themselves live by area
// (SaveKeys.h: the run, the trade and the collection; MergeKeys.h; SettingsKeys.h), so a new key
// rebuilds only what reads that area; SaveKeyNames.h lists them all.
namespace velmoro {

// Ranges of stored counts: far beyond any real play, and low enough that a session's additions
// never overflow an int
inline constexpr int kMaxStageNum = 1000000;
inline constexpr int kMaxGems = 1000000000;
inline constexpr int kMaxCardAmount = 1000000;

// The error line of a stored number outside its key's range
void ReportOutOfRange(const char* key, double value, double low, double high, double used);

// A key of the store bound to its value type, so a key is never written as one type and read as
// another. Loading an absent key gives the type's default with an error line: readers whose key
// may be absent check Exists first, or use LoadOr / LoadOrSave.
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

} // namespace velmoro
