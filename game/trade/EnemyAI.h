#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace velmoro {

class AnimManager;
class TradeManager;

// What one opponent throw comes to, from the draws r (0..19) and b (0 or 1; read only for r 18 and
// 19): the card's level and which frame picture it wears, or the scam throw
struct EnemyCardDraw {
    int level = 0;
    int frame = -1;      // index into the frame pictures; -1: the template's frame is left alone
    bool scam = false;   // the opponent's scam card instead of an ordinary card
    bool epic = false;   // r 18 or 19 without a scam: a level-2 card in the top frame, c drawn again
};
EnemyCardDraw DrawEnemyCard(int r, int b, bool isEnemyScam);

// The computer opponent at the trade table. Each player action starts its turn (Idle), which
// weighs the balance of the two offers and the player's latest declaration and answers by throwing
// a card, negotiating, refusing or dealing, with emoji frames for its mood and button presses on
// its arm. Every wait is in real time; every sequence runs on this component, one inside another,
// so one turn's steps never overlap.
class EnemyAI : public Behaviour {
public:
    // [SECTION] Scene data and state, in declaration order
    Ref<TradeManager> tradeManager;
    Ref<AnimManager> animationManager;
    Ref<Animator> EnemyArm;                 // declared for the arm; the arm is driven through AnimManager
    std::vector<Ref<Animator>> EnemyButtons;   // [0] "Deny", [1] "Nego", [2] "Deal"
    int32_t costPercent = 0;   // EnemyCost - PlayerCost at the start of the current turn
    Ref<GameObject> ThrowPoint;    // opponent side: where its cards are thrown from
    Ref<GameObject> GroundPoint;   // and the point on the table they are aimed at
    Prefab Card;                   // an opponent card
    int32_t endureCount = 0;       // negotiations against the balance since its last Deal
    std::vector<Ref<GameObject>> AngryEmoji;   // frames shown one after another
    std::vector<Ref<GameObject>> SmileEmoji;
    Prefab ScamCard;               // the opponent's scam card
    bool isScamUsed = false;       // declared; nothing reads it

    // [SECTION] The turn
    Routine Idle();
    Routine DecideActionForPlayerAdvantage();
    Routine RandomActionChoose();
    Routine BePatient();
    Routine SpawnCard();
    Routine PlayNego();
    Routine PlayDeny();
    Routine PlayDeal();
    // Activates each frame in turn for displayTime seconds (earlier frames stay up), then hides all
    Routine ShowEmojis(std::vector<Ref<GameObject>> emojis, float displayTime);

    void Inspect(nlohmann::json& fields) const override;

private:
    Ref<Animator> Button(int i) const;
    void ShowTradeFailed() const;
};

} // namespace velmoro
