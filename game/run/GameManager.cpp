#include "game/run/GameManager.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "game/ads/ADActionManager.h"
#include "game/ads/ADMob.h"
#include "game/core/SaveKeys.h"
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

// The runner's card face: body (child 1) → face (child 4) → picture (0) and frame (1)
Ref<RawImage> CardFaceImage(const Player& runner, int child) {
    Transform& face = runner.transform().GetChild(1).GetChild(4);
    return face.GetChild(child).gameObject().GetComponent<RawImage>();
}

} // namespace

Ref<GameManager> GameManager::instance;

Ref<GameManager> GameManager::Instance() { return instance; }

int GameManager::StageCharacter(int stageNum, int characterCount) {
    return stageNum < characterCount ? stageNum : stageNum % characterCount;
}

void GameManager::Awake() {
    Application::SetTargetFrameRate(60);
    if (!instance)
        instance = Ref<GameManager>(this);
    else
        Destroy(Ref<GameObject>(gameObject()));

    if (SaveKeys::StageNum.Exists()) {
        StageNum = SaveKeys::StageNum.Load();
        cardManager->cardDBs = LoadCardDBs(cardManager->cardDBs);
        cardManager->opponentCardDBs = LoadOpponentCardDBs(cardManager->opponentCardDBs);
        TmpStageNum = LoadPendingReplay(static_cast<int>(cardManager->cardDBs.size()));
    } else {
        // First run: the scene data's progress becomes the stored one
        SaveStore::Group together;
        SaveKeys::StageNum.Save(StageNum);
        SaveKeys::CardDBs.Save(cardManager->cardDBs);
        SaveKeys::OpponentCardDBs.Save(cardManager->opponentCardDBs);
    }
    if (SaveKeys::IsTradeUI.Exists())
        isTradeUI = SaveKeys::IsTradeUI.Load();
    else
        SaveKeys::IsTradeUI.Save(0);
    gems = SaveKeys::gems.LoadOrSave(0);
    if (TmpStageNum != 0) StageNum = TmpStageNum;
}

void GameManager::Start() {
    imageNum = StageCharacter(StageNum, static_cast<int>(cardManager->girlTextures.size()));
    RefreshRunnerCard();
    StartCoroutine(StartAfterLoadCou());
    if (SaveKeys::isCardPackOpened.Exists()) {
        isCardPackOpened = SaveKeys::isCardPackOpened.Load();
        SettleCardPackButton();
    }
    if (auto ui = UIManager::Instance()) ui->RefreshGemCount();
}

void GameManager::FixedUpdate() {
    if (isActualImage) return;
    CardDB& record = cardManager->cardDBs[imageNum];
    if (gemCount >= kMeterPerLevel && record.currentCardLevel < kHighestRunLevel) {
        gemCount -= kMeterPerLevel;
        ++record.currentCardLevel;
        RefreshRunnerCard();
        StartCoroutine(EvoEffect());
    } else if (gemCount < 0 && record.currentCardLevel > 0) {
        gemCount += kMeterPerLevel;
        --record.currentCardLevel;
        RefreshRunnerCard();
        StartCoroutine(BadEffect());
    }
}

void GameManager::RefreshRunnerCard() {
    int level = cardManager->cardDBs[imageNum].currentCardLevel;
    CardFaceImage(*player, 0)->texture = cardManager->girlTextures[imageNum].levelCardTexs[level];
    auto frame = CardFaceImage(*player, 1);
    if (level <= 0) {
        frame->SetEnabled(false);
    } else {
        frame->SetEnabled(true);
        frame->texture = cardManager->frameTexture[level];
    }
}

void GameManager::SettleCardPackButton() {
    auto ui = UIManager::Instance();
    if (!ui || !ui->CardPackButton) return;
    if (isCardPackOpened)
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
    SceneManager::LoadScene(StageNum % kMergeEvery == 0 ? "MergeScene" : "GameScene");
}

void GameManager::CardPackButton() {
    // Stood still before the ad is asked for: without a reward the stage goes on at once
    Time::SetTimeScale(0);
    ADActionManager::ShowRewardedAd(ADMob::Bind(ADActionManager::Instance(), &ADActionManager::GetNewCardPack),
                                    ADMob::Bind(Ref<GameManager>(this), &GameManager::ResumeWithoutCardPack));
}

void GameManager::ResumeWithoutCardPack() { Time::SetTimeScale(1); }

Routine GameManager::CardPack() {
    co_await WaitForSecondsRealtime{kCardPackDelaySeconds};
    auto ui = UIManager::Instance();
    if (ui && ui->CardPackButtonPannel) ui->CardPackButtonPannel->SetActive(true);
    if (ui && ui->CardPackButton) ui->CardPackButton->SetActive(false);
    isCardPackOpened = true;
    SaveKeys::isCardPackOpened.Save(true);
}

void GameManager::GoToMerge() { SceneManager::LoadScene("MergeScene"); }

void GameManager::GainGems(int value) {
    gems = SaturatedAdd(gems, value, kMaxGems);
    SaveKeys::gems.Save(gems);
    if (auto ui = UIManager::Instance()) ui->RefreshGemCount();
}

void GameManager::SpendGems(int value) {
    gems = SaturatedAdd(gems, -value, kMaxGems);
    SaveKeys::gems.Save(gems);
    if (auto ui = UIManager::Instance()) ui->RefreshGemCount();
}

void GameManager::Haptic(int _hapticPower) {
    switch (_hapticPower) {
    case 0: Haptics::Impact(HapticImpact::Light); break;
    case 1: Haptics::Impact(HapticImpact::Medium); break;
    case 2: Haptics::Impact(HapticImpact::Heavy); break;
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
