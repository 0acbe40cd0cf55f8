#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "game/merge/Slot.h"
#include "game/util/SceneSingleton.h"

namespace velmoro {

// The merge board's registry of slots (the merge scene's singleton)
class SlotManager : public SceneSingleton<SlotManager> {
public:
    std::vector<Ref<Slot>> slots;   // in board order

    using SceneSingleton::Instance;

    // A free slot (not locked, not occupied) drawn at random, or none
    Ref<Slot> FindEmptySlot() const;
    // The first free slot in board order, or none
    Ref<Slot> FindTutoSLot() const;
    // Exactly two unlocked slots hold tokens
    bool CheckSlot() const;
    // Empties the board and places one new level 1 token
    void ClearSlots();

    void Awake() override;

private:
};

// Behind the buy button
class TokenSpawner : public Behaviour {
public:
    std::vector<Ref<Slot>> slots;   // the board's slots, copied on the first frame

    // Places a level 1 token in a free slot (the first one while the buy tutorial runs) and saves
    static bool GenerateToken();
    // The buy: spends the price on a new token when there are gems enough and a free slot
    void SpawnTokenInRandomSlot();

    void Start() override;
};

} // namespace velmoro
