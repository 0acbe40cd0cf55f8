#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/save/SaveCodec.h"
#include "game/core/MergeKeys.h"

namespace velmoro {

// One merge character's board: one entry per slot in slot order, the level of the token in that
// slot, 0 for an empty slot
struct SlotState {
    std::vector<int> slotStates;
    bool operator==(const SlotState&) const = default;
};

} // namespace velmoro

template <>
struct velmoro::SaveCodec<velmoro::SlotState> {
    static nlohmann::json Encode(const SlotState& r) { return {{"slotStates", r.slotStates}}; }
    static bool Decode(const nlohmann::json& j, SlotState& r) {
        return j.contains("slotStates") && DecodeSaveInts(j["slotStates"], r.slotStates);
    }
    static constexpr const char* typeName = "SlotState";
};

namespace velmoro::SaveKeys {
// The merge board per merge character
inline constexpr SaveKey<std::vector<SlotState>> slotstates{slotstatesList};
} // namespace velmoro::SaveKeys
