#pragma once
#include <functional>

#include "engine/core/GameObject.h"

namespace velmoro {

// The game actions a rewarded ad can pay out, named by the screens that ask for the ad
enum class RewardAction {
    NewCardPack,       // the run's card pack button: time runs again and the pack sequence starts
    AnotherCardPack,   // the card pack screen's reward panel: one more pack
    EpicCard,          // the result panel's epic card button
};

// Where the run and the card pack screen find the action behind a reward. The reward router sits
// above both and fills the table when it wakes; a screen looks its action up when it asks for the
// ad, so nothing below the router names it. Main thread only.
class RewardActions {
public:
    using Action = std::function<void()>;

    // Registers action under key for as long as owner lives; a later Set for the key replaces it
    static void Set(RewardAction key, Ref<Behaviour> owner, Action action);
    // The action under key; empty when none is registered or its owner is gone
    static Action Find(RewardAction key);
    static void Clear();
};

} // namespace velmoro
