#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/save/SaveCodec.h"

namespace velmoro {

// Card levels 0..3 index every per-level list; 3 is the top card (a player character's
// actual-image card, an opponent character's epic card)
inline constexpr int kCardLevels = 4;
inline constexpr int kTopCardLevel = 3;

// One player character's part of the collection. Owned by the CardManager list that holds it;
// persists only through the "CardDB" key.
struct CardDB {
    int currentCardLevel = 0;             // where this character's next runner card starts
    std::vector<int> currentCardPower;    // trade value per level
    std::vector<int> currentCardAmount;   // copies owned per level
    bool operator==(const CardDB&) const = default;
};

// One opponent character: the same lists, no level (opponent characters never run a stage)
struct OpponentCardDB {
    std::vector<int> currentCardPower;
    std::vector<int> currentCardAmount;
    bool operator==(const OpponentCardDB&) const = default;
};

// The collection screens count a character as collected once it owns an ordinary card
// (levels 0 to 2); the top card alone does not count
inline bool IsCollected(const std::vector<int>& currentCardAmount) {
    for (int level = 0; level < kTopCardLevel && level < static_cast<int>(currentCardAmount.size()); ++level)
        if (currentCardAmount[level] > 0) return true;
    return false;
}

} // namespace velmoro

// Stored with every field under its own name, so the save tool shows and edits them as written
template <>
struct velmoro::SaveCodec<velmoro::CardDB> {
    static nlohmann::json Encode(const CardDB& r) {
        return {{"currentCardLevel", r.currentCardLevel},
                {"currentCardPower", r.currentCardPower},
                {"currentCardAmount", r.currentCardAmount}};
    }
    static bool Decode(const nlohmann::json& j, CardDB& r) {
        return j.contains("currentCardLevel") && j.contains("currentCardPower") && j.contains("currentCardAmount") &&
               DecodeSaveInt(j["currentCardLevel"], r.currentCardLevel) &&
               DecodeSaveInts(j["currentCardPower"], r.currentCardPower) &&
               DecodeSaveInts(j["currentCardAmount"], r.currentCardAmount);
    }
    static constexpr const char* typeName = "CardDB";
};

template <>
struct velmoro::SaveCodec<velmoro::OpponentCardDB> {
    static nlohmann::json Encode(const OpponentCardDB& r) {
        return {{"currentCardPower", r.currentCardPower}, {"currentCardAmount", r.currentCardAmount}};
    }
    static bool Decode(const nlohmann::json& j, OpponentCardDB& r) {
        return j.contains("currentCardPower") && j.contains("currentCardAmount") &&
               DecodeSaveInts(j["currentCardPower"], r.currentCardPower) &&
               DecodeSaveInts(j["currentCardAmount"], r.currentCardAmount);
    }
    static constexpr const char* typeName = "OpponentCardDB";
};
