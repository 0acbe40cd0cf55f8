#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/CardManager.h"
#include "game/trade/TradingCard.h"
#include "game/util/SceneSingleton.h"

namespace velmoro {

class AnimManager;
class EnemyAI;
class TradeUIManager;
class ValueSlider;

// The trade table's controller and the scene's singleton. Holds both offers, both sides' latest
// action and the busy flag that lets one side act at a time; takes the player's three action
// buttons and the player's scam card; runs the end of an agreed trade (turn the table, credit the
// opponent's cards, save, show the result).
//
// Turns: every player action sets isPlayingAnim and starts the opponent's turn (EnemyAI::Idle),
// which clears it when done. Once the trade is decided (a refusal, or the end of an agreed trade
// has begun) the flag stays set, so nothing the player does can change the records that are about
// to be saved, or thrown away.
class TradeManager : public SceneSingleton<TradeManager> {
public:
    // Each side's latest declared action
    enum class TradeState : int32_t {
        Default = 0,     // no standing decision (the side has just added a card)
        Deny = 1,        // refuses the trade
        Negotiate = 2,   // asks the other side to add more
        Deal = 3,        // accepts the table as it lies
    };

    // [SECTION] Scene data and state, in declaration order
    Ref<CardManager> cardManager;   // the CardManager on this object (taken when the scene creates us)
    Ref<ValueSlider> valueSlider;
    Ref<AnimManager> animationManager;
    Ref<TradeUIManager> tradeUIManager;   // held for the scene; never called from here
    int32_t PlayerCost = 0;   // sum of the player's card values on the table, scam card included
    int32_t EnemyCost = 0;    // sum of the opponent's, its scam card included
    std::vector<TradingCard> PlayerTradingCard;     // in the order thrown
    std::vector<TradingCard> OpponentTradingCard;   // in the order thrown; never the opponent's scam card
    std::vector<Ref<GameObject>> EnemyCards;        // entry i is the object of OpponentTradingCard[i]
    Ref<GameObject> Table;   // thrown cards become its children, so they turn with it
    TradeState playerState = TradeState::Default;
    TradeState enemyState = TradeState::Default;
    bool isPlayingAnim = false;   // busy: the player's inputs are ignored while set
    Ref<EnemyAI> enemy;
    Prefab ScamCard;                 // template of the player's scam card
    Ref<GameObject> thrownScamCard;  // the player's scam card once it is on the table
    Ref<GameObject> EnemyScamCard;   // the opponent's scam card once it is on the table
    Ref<GameObject> ThrowPoint;      // player side: where cards are thrown from
    Ref<GameObject> GroundPoint;     // and the point on the table they are aimed at
    // Set by the scam button just before ThrowScam and kept for the rest of the trade: the player's
    // scam card is on the table, and the end of an agreed trade shows it up
    bool isPlayerScam = false;
    // True once the opponent has thrown its scam card in this trade (it throws at most one). The
    // class default keeps the opponent's scam throw off; the trade scene sets it false
    bool isEnemyScam = true;
    Ref<GameObject> EndingUI;   // the result panel (TradingEndingUI)
    int32_t StageNum = 0;
    int32_t isTradeUI = 0;

    using SceneSingleton::Instance;

    // The offers; setting one moves the slider
    int32_t playerCost() const { return PlayerCost; }
    void SetPlayerCost(int32_t value);
    int32_t enemyCost() const { return EnemyCost; }
    void SetEnemyCost(int32_t value);

    // [SECTION] The player's actions (each button passes its own animator)
    void Deny(Ref<Animator> deny);
    void Nego(Ref<Animator> nego);
    void Deal(Ref<Animator> deal);
    // The player's scam card, after the rewarded ad (the scam button has checked the busy flag)
    void ThrowScam();
    Routine StartDeny();

    // [SECTION] The end of the trade
    // Runs once per trade; a second start is ignored (the opponent's Deal and the reset of a push
    // animation can both find both sides at Deal)
    Routine EndOfTrade();
    // Lifts a card off the table, carries it to targetPosition and flips it about the world Z axis
    // until its X angle passes 270 degrees going down (at most one full turn)
    Routine MoveAndRotateCard(Ref<GameObject> card, glm::vec3 targetPosition, float moveSpeed, float rotateSpeed);
    void ApplyPhysicsToCard(Ref<GameObject> card, glm::vec3 force, bool isKinematic);
    // Straight back to the run scene
    void GoRun();

    // [SECTION] Turn bookkeeping
    // The trade is decided: a refusal was declared, or the end of an agreed trade has begun
    bool isTradeOver() const { return tradeOver_; }
    // Marks the trade decided and keeps the table busy from now on
    void CloseTrade();
    // The end of a turn: frees the table for the player unless the trade is decided
    void EndTurn() { isPlayingAnim = tradeOver_; }
    bool endOfTradeStarted() const { return endOfTradeStarted_; }

    void Awake() override;
    void Start() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    void ChooseScamCard(GameObject& card, int32_t& cost);

    bool tradeOver_ = false;
    bool endOfTradeStarted_ = false;
};

const char* ToString(TradeManager::TradeState state);

// What the trade needs of the card content: a frame picture for every opponent character (a scam
// card from stage 10 on wears the frame of the character index it drew), at least three opponent
// characters (the opponent's top-frame card draws from the first three), and a picture set for
// every opponent record. Checked when the table opens and at start-up; false after error lines.
bool CheckTradeContent(size_t opponentRecords, size_t opponentPictures, size_t framePictures);

} // namespace velmoro
