#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/TextLabel.h"

namespace velmoro {

class TradeManager;

// One of the player's card trays: a button for every character of which the player owns a card of
// this tray's level, player characters first, then opponent characters, with a count badge when
// more than one is owned. Tapping a button throws that card onto the table. The buttons are rebuilt
// from the in-memory counts every time the tray is switched on.
//
// Button template layout: an Image with a Button; child 0 the count badge (inactive), whose child 0
// is the count's TextLabel; child 1 the frame, a RawImage.
class TradePlayerScroll : public Behaviour {
public:
    int32_t cardStar = 0;           // the level this tray offers, 0..3
    Ref<GameObject> Contents;       // the buttons' container
    Prefab Card;                    // a table card
    Prefab Button;                  // a tray button
    Ref<GameObject> ThrowPoint;     // player side: where cards are thrown from
    Ref<GameObject> GroundPoint;    // and the point on the table they are aimed at
    Ref<TradeManager> tradeManager; // TradeManager::Instance, taken when the tray is switched on

    // Throws one owned card: `tmpro` is the count label of the button that was tapped
    void SpawnCard(bool isSpecial, int i, int cardStar, Ref<TextLabel> tmpro);
    // The scam card, once its rewarded ad is watched; hides the scam button
    void SpawnScamCard(Ref<GameObject> btn);

    void OnEnable() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    void AddButton(bool isSpecial, int i, const TexturePtr& picture, const TexturePtr& frame, int amount);
};

} // namespace velmoro
