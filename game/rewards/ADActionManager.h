#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/util/SingletonPersistent.h"

namespace velmoro {

// The reward router: the game actions that a completed rewarded ad triggers, kept on an object
// that survives every scene load so that the action still has somewhere to run when the ad comes
// back. It sits above the run, the trade and the card pack screen, and none of them names it: when
// it wakes it registers the actions they pay out in RewardActions (and removes them when it goes);
// a screen looks its action up there and hands it to SeeRewardedAdThrough, and the ad service
// calls it on the main thread. Actions that need a timed sequence run it here. The actions expect
// the scene that asked to be still loaded: the run scene's GameManager and UIManager, or the trade
// scene's TradeManager (each is checked and the action logs and does nothing without it).
//
// It also carries eleven flags for scenes to hand each other; nothing in the game reads them yet.
class ADActionManager : public SingletonPersistent<ADActionManager> {
public:
    // [SECTION] Scene data
    Ref<CanvasGroup> uiElement;   // the screen flash of FadeOutRoutine

    // [SECTION] Reward actions (each has the shape of a reward completion)
    // Time runs again (the card pack button stopped it) and the card pack sequence of the run
    // scene's controller starts, here on the router
    void GetNewCardPack();
    // One more pack: at the end of this frame the card pack screen is switched off and on, which
    // opens a fresh pack, and the reward panel and its decline button are put away
    void GetAnotherCardPack();
    // The stage character's cards above its current level up to level 2, one each; its level
    // back to 0; then on to the next stage (after a replay: the replay ends, see the source)
    void EarnEpicCard();
    // For buttons: back to the run's next stage, to the trade, out of the trade
    void Continue();
    void GoTrade();
    void GoRun();
    // Flashes uiElement for 1.5 s of game time
    Routine FadeOutRoutine();

    // [SECTION] Cross-scene flags, all false when the router is created
    bool IsContinue() const { return isContinue; }
    void SetIsContinue(bool value) { isContinue = value; }
    bool IsRestart() const { return isRestart; }
    void SetIsRestart(bool value) { isRestart = value; }
    bool IsFailedReward() const { return isFailedReward; }
    void SetIsFailedReward(bool value) { isFailedReward = value; }
    bool IsPreStage() const { return isPreStage; }
    void SetIsPreStage(bool value) { isPreStage = value; }
    bool IsRewardAD() const { return isRewardAD; }
    void SetIsRewardAD(bool value) { isRewardAD = value; }
    bool IsGoRun() const { return isGoRun; }
    void SetIsGoRun(bool value) { isGoRun = value; }
    bool IsScam() const { return isScam; }
    void SetIsScam(bool value) { isScam = value; }
    bool IsGoTrade() const { return isGoTrade; }
    void SetIsGoTrade(bool value) { isGoTrade = value; }
    bool IsRewardCardPack() const { return isRewardCardPack_; }
    void SetIsRewardCardPack(bool value) { isRewardCardPack_ = value; }
    bool IsActualImage() const { return isActualImage_; }
    void SetIsActualImage(bool value) { isActualImage_ = value; }
    bool IsRewardCard() const { return isRewardCard_; }
    void SetIsRewardCard(bool value) { isRewardCard_ = value; }

    // The surviving router clears seven of the flags on its first frame; isFailedReward and the
    // last three are left as they are
    void Start() override;
    // Registers (or destroys a copy) and fills RewardActions; OnDestroy empties it again
    void Awake() override;
    void OnDestroy() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    Routine CardPackReward();

    bool isContinue = false;
    bool isRestart = false;
    bool isFailedReward = false;
    bool isPreStage = false;
    bool isRewardAD = false;
    bool isGoRun = false;
    bool isScam = false;
    bool isGoTrade = false;
    bool isRewardCardPack_ = false;
    bool isActualImage_ = false;
    bool isRewardCard_ = false;
};

// "ADActionManager" for the boot scene, among the objects that survive every load: the router
// with its flash (a full-screen white canvas over every screen, see-through to touches, hidden)
Ref<ADActionManager> CreateAdActionManager();

} // namespace velmoro
