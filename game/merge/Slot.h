#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

class Token;

// A cell of the merge board. Its token object is its child 0 for ever, hidden while the slot is
// empty. Locked slots never take a bought token and do not count among the free or occupied.
class Slot : public Behaviour {
public:
    int slotID = 0;          // this slot's entry in the character's slot states (its child index)
    bool isLocked = false;
    bool IsOccupied = false;
    Ref<Token> token;

    int SlotID() const { return slotID; }
    // Shows level _lv, or empties the slot at 0
    void SetSlot(int _lv);
    // Marks the slot empty and records level 0 for it in the shown character's slot states
    void Clear();

    void Awake() override;
    void Inspect(nlohmann::json& fields) const override;
};

// A slot's lock panel in the scene: references only
class SlotUI : public Behaviour {
public:
    Ref<GameObject> costText;
    Ref<GameObject> unlockButton;
    Ref<GameObject> cost;
    Ref<GameObject> adIcon;
    Ref<GameObject> openButton;
    Ref<GameObject> lockPanelParent;
};

} // namespace velmoro
