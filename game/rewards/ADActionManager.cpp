/*
 * Carries out rewards and the moves between the run and trade scenes. Awake binds the three reward
 * handlers in RewardActions; Continue, GoTrade and GoRun are not bound there. Handlers that need a
 * run, trade or UI singleton look it up when called and stop if it is absent. The pack rewards run
 * as coroutines, while the epic card changes the card record, saves and moves the game on.
 */
#include "game/rewards/ADActionManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/ADMob.h"
#include "game/core/RewardActions.h"
#include "game/core/SaveKeys.h"
#include "game/run/GameManager.h"
#include "game/run/Nothanks.h"
#include "game/run/UIManager.h"
#include "game/trade/TradeManager.h"

namespace velmoro {

namespace {

constexpr float kFlashSeconds = 1.5f;
// A card from the epic-card reward goes up to this level (the top card is the reward gate's)
constexpr int kEpicRewardTopLevel = 2;
// The flash lies over every screen of the game, under the load-failed panel
constexpr int kFlashSortingOrder = 800;

} // namespace

void ADActionManager::Awake() {
    // A duplicate that fails to register stops here, so it cannot replace the handlers bound to
    // the registered manager.
    if (!RegisterInstance()) return;
    Ref<ADActionManager> self(this);
    RewardActions::Set(RewardAction::NewCardPack, self, ADMob::Bind(self, &ADActionManager::GetNewCardPack));
    RewardActions::Set(RewardAction::AnotherCardPack, self, ADMob::Bind(self, &ADActionManager::GetAnotherCardPack));
    RewardActions::Set(RewardAction::EpicCard, self, ADMob::Bind(self, &ADActionManager::EarnEpicCard));
}

void ADActionManager::OnDestroy() {
    // Clearing only from the registered manager keeps its handlers in place when a rejected
    // duplicate is destroyed.
    if (IsInstance()) RewardActions::Clear();
}

void ADActionManager::Start() {
    if (!IsInstance()) return;
    isContinue = false;
    isRestart = false;
    isPreStage = false;
    isRewardAD = false;
    isScam = false;
    isGoRun = false;
    isGoTrade = false;
}

// [SECTION] Reward actions

void ADActionManager::GetNewCardPack() {
    // Set before the check, so time runs at normal speed again even when there is no pack to give.
    Time::SetTimeScale(1);
    auto gm = GameManager::Instance();
    if (!gm) {
        Log::Error("reward router: GetNewCardPack without a run scene; no card pack");
        return;
    }
    StartCoroutine(gm->CardPack());
}

void ADActionManager::GetAnotherCardPack() {
    Log::Info("GetAnotherCardPack");
    StartCoroutine(CardPackReward());
}

// The UI is looked up after the wait, so it is the one present when the frame ends. A missing
// GachaCanvas only skips the reopening; the reward panel is still closed.
Routine ADActionManager::CardPackReward() {
    Log::Info("CardPackReward");
    co_await EndOfFrame{};
    auto ui = UIManager::Instance();
    if (!ui) co_return;
    // Off and on again: the card pack screen runs its opening once more
    if (ui->GachaCanvas) {
        ui->GachaCanvas->SetActive(false);
        ui->GachaCanvas->SetActive(true);
    }
    if (!ui->RewardPanel) co_return;
    // The button's own active flag stays off when the panel is hidden, so showing the panel again
    // does not by itself bring the button back.
    if (auto nothanks = ui->RewardPanel->GetComponent<Nothanks>(); nothanks && nothanks->NothanksBtn)
        nothanks->NothanksBtn->SetActive(false);
    ui->RewardPanel->SetActive(false);
}

void ADActionManager::EarnEpicCard() {
    Log::Info("EarnEpicCard");
    isFailedReward = false;
    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager) {
        Log::Error("reward router: EarnEpicCard without a run scene; no cards");
        return;
    }
    // The record the result panel shows
    CardDB& r = gm->cardManager->cardDBs[static_cast<size_t>(gm->imageNum)];
    Log::Info(std::to_string(r.currentCardLevel + 1));
    // Adds one card at each level above the current one, up to the top: from level 0 one at 1 and
    // one at 2, from level 1 only one at 2, from level 2 none. The level then starts over at 0.
    for (int i = r.currentCardLevel + 1; i <= kEpicRewardTopLevel; ++i) ++r.currentCardAmount[static_cast<size_t>(i)];
    r.currentCardLevel = 0;
    // The cards and the progress, all or nothing
    SaveStore::Group together;
    // The group lives until the function returns, so the replay branch and the ordinary branch
    // both save their progress together with the cards.
    SaveKeys::CardDBs.Save(gm->cardManager->cardDBs);

    // After a replay StageNum holds the replayed character, not the progress: the replay ends the
    // way the result screen's Continue ends one (the stored progress stays, the pending replay is
    // cleared, and the character's number decides the next scene)
    if (gm->TmpStageNum != 0) {
        gm->TmpStageNum = 0;
        SaveKeys::TmpStageNum.Save(0);
        gm->StartNewStage();
        return;
    }
    // The new number is saved before the scene changes. Going from 0 to 1 leads to the trade
    // scene, going from 1 to 2 to the game scene.
    ++gm->StageNum;
    SaveKeys::StageNum.Save(gm->StageNum);
    SceneManager::LoadScene(gm->StageNum == 1 ? "TradeScene" : "GameScene");
}

void ADActionManager::Continue() {
    Log::Info("Continue");
    auto ui = UIManager::Instance();
    auto gm = GameManager::Instance();
    if (!ui || !gm) {
        Log::Error("reward router: Continue without a run scene");
        return;
    }
    if (ui->canvas) ui->canvas->SetActive(true);
    gm->StartNewStage();
}

void ADActionManager::GoTrade() {
    Log::Info("GoTrade");
    SceneManager::LoadScene("TradeScene");
}

void ADActionManager::GoRun() {
    Log::Info("GoRun");
    auto trade = TradeManager::Instance();
    if (!trade) {
        Log::Error("reward router: GoRun without a trade scene");
        return;
    }
    trade->GoRun();
}

// The flash holds full opacity for kFlashSeconds and then drops out in one step, with no gradual
// fade. The group is checked again after the wait because it may have been destroyed meanwhile.
Routine ADActionManager::FadeOutRoutine() {
    if (!uiElement) co_return;
    Ref<CanvasGroup> group = uiElement;
    group->alpha = 1;
    group->gameObject().SetActive(true);
    co_await WaitForSeconds{kFlashSeconds};
    if (!group) co_return;
    group->alpha = 0;
    group->gameObject().SetActive(false);
}

void ADActionManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["uiElement"] = uiElement ? nlohmann::json(uiElement->gameObject().name) : nlohmann::json();
    fields["IsContinue"] = isContinue;
    fields["IsRestart"] = isRestart;
    fields["IsFailedReward"] = isFailedReward;
    fields["IsPreStage"] = isPreStage;
    fields["IsRewardAD"] = isRewardAD;
    fields["IsGoRun"] = isGoRun;
    fields["IsScam"] = isScam;
    fields["IsGoTrade"] = isGoTrade;
    fields["IsRewardCardPack"] = isRewardCardPack_;
    fields["IsActualImage"] = isActualImage_;
    fields["IsRewardCard"] = isRewardCard_;
}

// [SECTION] Scene data

Ref<ADActionManager> CreateAdActionManager() {
    auto root = GameObject::Create("ADActionManager");
    auto router = root->AddComponent<ADActionManager>();

    auto flash = GameObject::Create("FadeFlash", root);
    flash->AddComponent<RectTransform>();
    flash->AddComponent<Canvas>()->sortingOrder = kFlashSortingOrder;
    auto group = flash->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;   // a flash never takes a touch
    group->interactable = false;
    auto white = GameObject::Create("White", flash);
    auto rect = white->AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the image over the whole canvas.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto image = white->AddComponent<Image>();
    image->raycastTarget = false;
    // Starts inactive with alpha 0, the same state FadeOutRoutine leaves behind.
    flash->SetActive(false);

    router->uiElement = group;
    return router;
}

} // namespace velmoro
