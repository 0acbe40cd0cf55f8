#pragma once
#include "engine/core/GameObject.h"
#include "game/util/SceneSingleton.h"

namespace velmoro {

// The run scene's heads-up display: the references to its buttons and panels (set in the scene
// data, on the controller's object), the per-stage rules for which of them a stage offers, the
// gem counter and the trade button's action. The trade scene has one too, for its trade-failed
// panel; there its first frame does nothing.
class UIManager : public SceneSingleton<UIManager> {
public:
    // [SECTION] Scene data, in declaration order
    Ref<GameObject> TutoOneUI;              // tutorial at stage 1 before the first trade
    Ref<GameObject> CollectionButton;
    Ref<GameObject> EpicCollectionButton;
    Ref<GameObject> EngindUI;               // result panel for a card that finished at level 2 or 3
    Ref<GameObject> canvas;                 // the heads-up canvas, shown at the end of the first frame
    Ref<GameObject> TradeButton;
    Ref<GameObject> ReviewPanel;            // store rating prompt, offered at stage 2
    Ref<GameObject> EndingUITwo;            // result panel for a card that finished below level 2
    Ref<GameObject> tutoTwoUI;              // tutorial at stage 1 after the first trade
    Ref<GameObject> GachaCanvas;            // card pack screen
    Ref<GameObject> RewardPanel;            // another card pack for a rewarded ad
    Ref<GameObject> CardPackButton;         // a card pack for a rewarded ad, from stage 3
    Ref<GameObject> CardPackButtonPannel;   // enabling it opens the card pack screen in button mode
    Ref<GameObject> tradeEndingUI;          // the trade scene's trade-failed panel
    Ref<GameObject> favorBtn;               // to the merge scene
    Ref<GameObject> gemCounter;             // the count's label: hud::GemCountLabel

    // The registered heads-up display; empty once its scene is gone
    using SceneSingleton::Instance;

    void StartTrade();
    // The balance of the running stage's GameManager, in decimal, on the gem counter
    void RefreshGemCount();

    void Awake() override;
    // Which buttons and tutorials this stage offers (the run scene only)
    void Start() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
