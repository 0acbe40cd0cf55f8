#pragma once
#include "engine/core/GameObject.h"
#include "engine/path/SplinePath.h"
#include "game/core/CardManager.h"
#include "game/run/Player.h"
#include "game/util/SceneSingleton.h"

namespace velmoro {

// The run scene's controller: one stage. When the scene creates it, it loads the progress from the
// save store (writing the first-run values when there is none); on its first frame it picks the
// stage's character, dresses the runner card and settles the heads-up card pack button; in every
// physics step it turns the level meter into level changes of the runner card. It also owns the
// gem balance, the way out to the next stage and the haptic presets of the stage.
//
// Lives with its scene: every stage, replay and return from another scene loads "GameScene"
// anew, so the meter starts at 0 and the card at the level stored in its record.
class GameManager : public SceneSingleton<GameManager> {
public:
    // [SECTION] Fields, in declaration order
    int gemCount = 0;   // the stage's level meter: gates and traps move it; never saved
    // Stages completed so far. While a replay is pending it holds the replayed character instead
    // (in memory only: the store keeps the real progress)
    int StageNum = 0;
    Ref<CardManager> cardManager;
    Ref<Player> player;
    int TmpStageNum = 0;   // character of a pending replay; 0 = none
    int imageNum = 0;      // this stage's character, chosen on the first frame
    int isTradeUI = 0;     // 1 once the trade scene has been visited
    int gems = 0;          // the currency on the heads-up display
    Ref<GameObject> CurrentMap;   // the track placed for this stage
    Ref<SplinePath> spline;       // its path, for the runner's follower
    bool isActualImage = false;   // a reward gate made the runner its top card: levels stay put
    bool isCardPackOpened = false;

    // The controller of the running stage; empty once its scene is gone
    using SceneSingleton::Instance;

    // [SECTION] Actions
    // Leaves for the next scene at once: "MergeScene" when StageNum is a multiple of 5, else
    // "GameScene". During a replay StageNum is the replayed character, so that decides
    void StartNewStage();
    // Runs the end-of-first-frame settling of the heads-up display again
    void StartAfterLoad();
    // Both save "gems" at once and refresh the counter. SpendGems has no lower bound: callers check
    void GainGems(int value);
    void SpendGems(int value);
    void GoToMerge();
    // The heads-up card pack button: a rewarded ad for a pack, with the stage stood still until
    // it ends. Its reward (RewardAction::NewCardPack) lets time run and starts CardPack; when
    // no reward comes of the ad (none ready, closed early) time runs again and the button stays.
    // Refused once the finish line is crossed (the button is gone by then too)
    void CardPackButton();
    // 0.3 s of real time with the stage standing still, then the card pack screen opens in button
    // mode and the button goes for the rest of the stage (saved, until the next stage result)
    Routine CardPack();
    // 0 light, 1 medium, 2 heavy; anything else plays nothing
    void Haptic(int _hapticPower);

    // Shows the stage character's card at its record's level on the runner: no frame at level 0,
    // the level's frame above it
    void RefreshRunnerCard();
    // The character of a stage: the characters take their stages in order, then repeat
    static int StageCharacter(int stageNum, int characterCount);

    void Awake() override;
    void Start() override;
    // The level rule: every 20 on the meter raises the card one level, up to 2; a meter below 0
    // costs a level. At most one change per physics step, so a meter of 45 at level 0 takes two
    void FixedUpdate() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    Routine StartAfterLoadCou();
    Routine EvoEffect();
    Routine BadEffect();
    // The runner has crossed this stage's finish line
    bool FinishCrossed() const;
    // The card pack button as the taken flag, the stage number and the finish line allow
    void SettleCardPackButton();
    void ResumeWithoutCardPack();
    // The card turns with a flash when its level changes
    void FlipRunnerCard();

};

} // namespace velmoro
