/*
 * Runs one stage of the run scene, from the stored progress to the next scene load. Awake restores
 * the progress, and Start derives the character from it and dresses the runner card. In the
 * physics steps the meter that the gates move is exchanged for level changes in the character's
 * record, and the card is redrawn from that record. The heads-up pack goes through an ad and then
 * CardPack, with time stopped on the way, and is refused once the finish line is crossed.
 */
#include "game/run/GameManager.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/sdk/MessagingSdk.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "game/ads/ADMob.h"
#include "game/ads/RewardedAd.h"
#include "game/core/Feel.h"
#include "game/core/RewardActions.h"
#include "game/core/SaveKeys.h"
#include "game/run/Final.h"
#include "game/run/RunFeedback.h"
#include "game/run/RunnerLayout.h"
#include "game/run/RunnerReaction.h"
#include "game/run/UIManager.h"

namespace velmoro {

namespace {

// A level step takes 20 on the meter; the meter raises the card only to 2 (3 is the reward gate's)
constexpr int kMeterPerLevel = 20;
constexpr int kHighestRunLevel = 2;
// Stages from which the heads-up card pack is offered
constexpr int kCardPackFromStage = 3;
// Every fifth stage number leads to the merge scene instead of the next run
constexpr int kMergeEvery = 5;
// From the pack's reward to the card pack screen
constexpr float kCardPackDelaySeconds = 0.3f;

} // namespace

int GameManager::StageCharacter(int stageNum, int characterCount) {
    // With 10 characters, stage 7 gives character 7 and stage 23 gives character 3. The count must
    // be above 0 for the modulo.
    return stageNum < characterCount ? stageNum : stageNum % characterCount;
}

void GameManager::Awake() {
    Application::SetTargetFrameRate(60);
    // A second instance leaves here, before it can load or write any progress.
    if (!RegisterInstance()) return;
    Feel::ApplySettings();

    // The stored stage number is the sign that a save exists; the card records are loaded only
    // together with it.
    if (SaveKeys::StageNum.Exists()) {
        StageNum = SaveKeys::StageNum.Load();
        cardManager->cardDBs = LoadCardDBs(cardManager->cardDBs);
        cardManager->opponentCardDBs = LoadOpponentCardDBs(cardManager->opponentCardDBs);
        TmpStageNum = LoadPendingReplay(static_cast<int>(cardManager->cardDBs.size()));
    } else {
        // First run: the scene data's progress becomes the stored one
        SaveStore::Group together;
        // Grouped, so that the stage number, which marks a save as present, is not stored without
        // the card records.
        SaveKeys::StageNum.Save(StageNum);
        SaveKeys::CardDBs.Save(cardManager->cardDBs);
        SaveKeys::OpponentCardDBs.Save(cardManager->opponentCardDBs);
    }
    if (SaveKeys::IsTradeUI.Exists())
        isTradeUI = SaveKeys::IsTradeUI.Load();
    else
        SaveKeys::IsTradeUI.Save(0);
    gems = SaveKeys::gems.LoadOrSave(0);
    // Done after all reading and writing above, so the replayed character stays in memory and the
    // store keeps the real progress.
    if (TmpStageNum != 0) StageNum = TmpStageNum;
}

void GameManager::Start() {
    if (!IsInstance()) return;   // a copy only waits for its object to go
    // Must come before RefreshRunnerCard, which looks up the record by imageNum.
    imageNum = StageCharacter(StageNum, static_cast<int>(cardManager->girlTextures.size()));
    RefreshRunnerCard();
    StartCoroutine(StartAfterLoadCou());
    Analytics::Log("stage_start", {{"stage", StageNum}, {"character", imageNum},
                                   {"level", cardManager->cardDBs[imageNum].currentCardLevel}});
    // With no stored flag isCardPackOpened stays false; StartAfterLoadCou settles the button at
    // the end of the frame in either case.
    if (SaveKeys::isCardPackOpened.Exists()) {
        isCardPackOpened = SaveKeys::isCardPackOpened.Load();
        SettleCardPackButton();
    }
    if (auto ui = UIManager::Instance()) ui->RefreshGemCount();
    Feel::PlayMusic();
}

void GameManager::FixedUpdate() {
    if (!IsInstance()) return;
    // Without this stop a meter below 0 would take the reward gate's card down from level 3 to 2.
    if (isActualImage) return;
    CardDB& record = cardManager->cardDBs[imageNum];
    // At level 2 the meter is no longer exchanged and keeps growing, which cushions later losses:
    // with 35 on it, a loss of 30 leaves 5 and costs no level.
    if (gemCount >= kMeterPerLevel && record.currentCardLevel < kHighestRunLevel) {
        gemCount -= kMeterPerLevel;
        ++record.currentCardLevel;
        RefreshRunnerCard();
        FlipRunnerCard();
        StartCoroutine(EvoEffect());
    } else if (gemCount < 0 && record.currentCardLevel > 0) {
        // A meter of -5 at level 1 becomes 15 at level 0. At level 0 there is nothing to take, so
        // the meter stays below 0 until gains make up for it.
        gemCount += kMeterPerLevel;
        --record.currentCardLevel;
        RefreshRunnerCard();
        FlipRunnerCard();
        StartCoroutine(BadEffect());
    }
}

void GameManager::FlipRunnerCard() {
    if (!player) return;
    if (auto flip = runner::Body(*player).gameObject().GetComponent<CardFlip>()) flip->Flip();
}

void GameManager::RefreshRunnerCard() {
    const int level = cardManager->cardDBs[imageNum].currentCardLevel;
    runner::ShowCard(runner::Body(*player), *cardManager, imageNum, level);
}

bool GameManager::FinishCrossed() const {
    auto line = CurrentMap ? CurrentMap->GetComponentInChildren<Final>(true) : Ref<Final>{};
    // A stage with no track placed, or a track without a finish line, counts as not crossed.
    return line && line->finished();
}

void GameManager::SettleCardPackButton() {
    auto ui = UIManager::Instance();
    if (!ui || !ui->CardPackButton) return;
    // Below stage 3, with the pack untaken and the line not crossed, neither branch applies and
    // the button keeps the state it had.
    if (isCardPackOpened || FinishCrossed())
        ui->CardPackButton->SetActive(false);
    else if (StageNum >= kCardPackFromStage)
        ui->CardPackButton->SetActive(true);
}

Routine GameManager::StartAfterLoadCou() {
    co_await EndOfFrame{};
    auto ui = UIManager::Instance();
    if (ui && ui->canvas) ui->canvas->SetActive(true);
    SettleCardPackButton();
}

void GameManager::StartAfterLoad() { StartCoroutine(StartAfterLoadCou()); }

Routine GameManager::EvoEffect() {
    if (!player) co_return;
    co_await PlayRunnerReaction(player, {player->upSound, player->evoParticle, ParticleStart::SwitchOnThenPlay, true});
}

Routine GameManager::BadEffect() {
    if (!player) co_return;
    co_await PlayRunnerReaction(player, {player->downSound, player->badParticle, ParticleStart::SwitchOn, true});
}

void GameManager::StartNewStage() {
    Log::Info("Stage : " + std::to_string(StageNum));
    // EndingUI::Continue raises StageNum before it calls this, so finishing stage 4 leads to the
    // merge scene and finishing stage 5 to the next run.
    SceneManager::LoadScene(StageNum % kMergeEvery == 0 ? "MergeScene" : "GameScene");
}

void GameManager::CardPackButton() {
    // Past the finish line the stage ends as finished: the pack screen would take the track, and
    // with it the ending, away
    if (FinishCrossed()) return;
    // Stood still before the ad is asked for: without a reward the stage goes on at once
    Time::SetTimeScale(0);
    // Time is stopped at this point, so both ways out of the ad, the reward action and the
    // callback, have to let it run again.
    SeeRewardedAdThrough(RewardActions::Find(RewardAction::NewCardPack),
                         ADMob::Bind(Ref<GameManager>(this), &GameManager::ResumeWithoutCardPack));
}

void GameManager::ResumeWithoutCardPack() { Time::SetTimeScale(1); }

Routine GameManager::CardPack() {
    // The stage stays still until the pack screen is up, so the runner cannot reach the finish
    // line in between
    Time::SetTimeScale(0);
    // This has to be a real-time wait: one in scaled time would not end while the time scale is 0.
    co_await WaitForSecondsRealtime{kCardPackDelaySeconds};
    // Restored before the check below, so the early return does not leave the stage frozen.
    Time::SetTimeScale(1);
    if (FinishCrossed()) {
        Log::Error("card pack: the stage has finished; the heads-up pack is not opened");
        co_return;
    }
    auto ui = UIManager::Instance();
    if (ui && ui->CardPackButtonPannel) ui->CardPackButtonPannel->SetActive(true);
    if (ui && ui->CardPackButton) ui->CardPackButton->SetActive(false);
    // Saved at once, so loading the stage again does not offer a second pack; EndingUI::Continue
    // clears the flag for the next stage.
    isCardPackOpened = true;
    SaveKeys::isCardPackOpened.Save(true);
}

void GameManager::GoToMerge() { SceneManager::LoadScene("MergeScene"); }

void GameManager::GainGems(int value) {
    gems = SaturatedAdd(gems, value, kMaxGems);
    SaveKeys::gems.Save(gems);
    // The balance is already stored here, so without a UIManager only the counter on screen is
    // left out.
    if (auto ui = UIManager::Instance()) ui->RefreshGemCount();
}

void GameManager::SpendGems(int value) {
    gems = SaturatedAdd(gems, -value, kMaxGems);
    SaveKeys::gems.Save(gems);
    if (auto ui = UIManager::Instance()) ui->RefreshGemCount();
}

void GameManager::Haptic(int _hapticPower) {
    switch (_hapticPower) {
    case 0: Feel::Haptic(HapticImpact::Light); break;
    case 1: Feel::Haptic(HapticImpact::Medium); break;
    case 2: Feel::Haptic(HapticImpact::Heavy); break;
    default: break;
    }
}

void GameManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["gemCount"] = gemCount;
    fields["StageNum"] = StageNum;
    fields["cardManager"] = cardManager ? nlohmann::json(cardManager->gameObject().name) : nlohmann::json();
    fields["player"] = player ? nlohmann::json(player->gameObject().name) : nlohmann::json();
    fields["TmpStageNum"] = TmpStageNum;
    fields["imageNum"] = imageNum;
    fields["isTradeUI"] = isTradeUI;
    fields["gems"] = gems;
    fields["CurrentMap"] = CurrentMap ? nlohmann::json(CurrentMap->name) : nlohmann::json();
    fields["spline"] = spline ? nlohmann::json(spline->gameObject().name) : nlohmann::json();
    fields["isActualImage"] = isActualImage;
    fields["isCardPackOpened"] = isCardPackOpened;
}

} // namespace velmoro
