#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace velmoro {

// Opens a card pack on the run scene's card pack screen (the gacha canvas, which carries this
// component). Each time the canvas is shown: the track goes, the camera moves to the pack, three
// cards of the player characters are drawn and saved to the collection at once (they are the
// player's whether or not the reveal is watched), and the open button comes up. Open, then three
// claims reveal the cards one by one; the last claim routes on: a pack from the heads-up button
// starts the stage again, the first pack of the progress panel offers another for a rewarded ad,
// and the second goes on to the next stage.
//
// Pack template layout: child 3 holds the slots, its children 2, 3, 4 are the slots in reveal
// order; in each slot child 0 is the face (a mesh whose material shows the picture) and child 6
// the frame (a sprite renderer). Its animator has the bools "Open", "Appear2", "Appear3".
class GachaScript : public Behaviour {
public:
    // [SECTION] Scene data, in declaration order
    bool _isCardPackButton = false;   // the pack came from the heads-up button (set before showing)
    Prefab CardPack;                  // the pack template
    Ref<GameObject> CardPackSpawnPos;
    Ref<GameObject> openBtn;          // both buttons hidden until their moment
    Ref<GameObject> claimBtn;
    Ref<GameObject> claimWait;        // in the claim button's place while it cannot be pressed yet
    Ref<GameObject> RewardPanel;      // the offer of another pack
    Ref<GameObject> CamPos;
    // What the reveal shows of the card in front (all optional): the character's name, a star per
    // level, a badge when the player had no such card before the pack, and "1 / 3"
    std::vector<std::string> characterNames;
    Ref<GameObject> revealInfo;
    Ref<TextLabel> revealName;
    Ref<TextLabel> revealCounter;
    std::vector<Ref<Image>> revealStars;
    Ref<GameObject> newBadge;

    // One drawn card of the current pack
    struct Drawn {
        int character = 0;
        int level = 0;
        bool isNew = false;   // none of that character at that level was owned before the pack
    };
    std::vector<Drawn> drawn;

    // [SECTION] The opening
    std::vector<Ref<GameObject>> Cards;   // the current pack's faces, in slot order
    Ref<GameObject> cardPack;             // the current pack, or nothing
    Ref<Animator> cardPackAnim;
    int32_t claimCount = 0;    // reveals done: 0, 1, 2 (3 only while finishing)
    int32_t appearCount = 0;   // progress-panel packs finished since the scene loaded

    // The buttons
    void ClickOpenCardPack();
    void ClickClaim();
    // The reward panel's button: another pack for a rewarded ad (RewardAction::AnotherCardPack)
    void GetReward();

    // The draw: three cards, each a random player character at a level from the table below,
    // counted into the records and saved once all three are drawn
    void ShuffleCard();
    // The level a draw of r (0..99) gives: below 40 level 0, 40 to 69 level 1, 70 on level 2
    static int DrawnLevel(int r);

    void OnEnable() override;
    void Inspect(nlohmann::json& fields) const override;

    void OnDisable() override;

private:
    // The reveal's texts for the card in front (index in slot order)
    void ShowReveal(int index);
    Routine Open();
    Routine ClaimDelay();
    // The claim button, or its wait cue while it cannot be pressed yet
    void ShowClaim(bool pressable);
    void RouteOn();

    Ref<GameObject> claimedPack_;   // the finished pack, left in view until the screen goes
};

} // namespace velmoro
