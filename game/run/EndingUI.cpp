/*
 * Books a finished stage into the card collection when the result panel appears, then leads out of
 * the stage. Showing the panel changes the character's record in memory only; Continue stores it
 * together with the progress and then picks the next scene, so the panel has to be shown before
 * Continue runs. The ad button hides the heads-up display first and gets it back through
 * ShowHudAgain.
 */
#include "game/run/EndingUI.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "game/ads/ADMob.h"
#include "game/ads/RewardedAd.h"
#include "game/content/Strings.h"
#include "game/core/RewardActions.h"
#include "game/core/SaveKeys.h"
#include "game/run/GameManager.h"
#include "game/run/UIManager.h"

namespace velmoro {

namespace {
constexpr float kNoThanksDelaySeconds = 2.0f;
// The stage number after which the trade scene comes first
constexpr int kTradeAfterStage = 1;

// Without an ad service nothing is shown, and the scene change goes through all the same.
void ShowInterstitial() {
    if (auto ads = ADMob::Instance()) ads->ShowInterstitialAd();
}
} // namespace

void EndingUI::OnEnable() {
    if (rewardImg) img = rewardImg->GetComponent<RawImage>();
    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager) return;
    CardManager& cards = *gm->cardManager;

    // The stage's copies: the replayed character's record during a replay
    CardDB& booked = cards.cardDBs[static_cast<size_t>(gm->TmpStageNum != 0 ? gm->TmpStageNum : gm->imageNum)];
    // The bound is inclusive: a card that ended at level 2 adds one copy each to entries 0, 1 and
    // 2, and a level 0 card still earns one.
    for (int k = 0; k <= booked.currentCardLevel; ++k) ++booked.currentCardAmount[static_cast<size_t>(k)];

    const int reached = cards.cardDBs[static_cast<size_t>(gm->imageNum)].currentCardLevel;
    const bool topCard = reached == kTopCardLevel;
    if (img) img->texture = cards.SearchSprite_Result(gm->imageNum);
    if (frameImg) {
        if (auto frame = frameImg->GetComponent<RawImage>()) {
            frame->SetEnabled(true);
            // Frame 3 is kept for the top level; a card at level 0 or 1 gets frame 2 as well.
            frame->texture = cards.frameTexture[topCard ? 3 : 2];
        }
    }

    if (reachedLevel) reachedLevel->text = Text("hud.level", reached + 1);
    // At level 2 stars 0 and 1 are lit, at level 0 none.
    for (size_t i = 0; i < reachedStars.size(); ++i)
        if (reachedStars[i])
            reachedStars[i]->color = static_cast<int>(i) < reached ? Color{1.0f, 0.85f, 0.2f, 1} : Color{0.4f, 0.37f, 0.55f, 0.9f};

    if (!isComplete && noThanksBtn) {
        noThanksBtn->SetActive(false);
        StartCoroutine(ShowNoThanksLater());
    }
}

Routine EndingUI::ShowNoThanksLater() {
    // Real time lets the button appear even while the time scale is 0.
    co_await WaitForSecondsRealtime{kNoThanksDelaySeconds};
    if (noThanksBtn) noThanksBtn->SetActive(true);
}

void EndingUI::Continue() {
    auto gm = GameManager::Instance();
    auto ui = UIManager::Instance();
    if (!gm || !ui || !gm->cardManager) {
        Log::Error("ending: Continue without a run scene");
        return;
    }
    // A second tap before the scene changes would advance the stage twice
    if (continued_) return;
    // Set only after the checks above, so a call refused for want of a run scene can be made
    // again.
    continued_ = true;

    // Written in this order, all or nothing: the progress, then the cards, then the card pack flag
    const bool replay = gm->TmpStageNum != 0;
    // The group sits in an optional so that reset() can close it before the scene load below, not
    // at the end of the method.
    std::optional<SaveStore::Group> together(std::in_place);
    // During a replay StageNum holds the replayed character, so it must not be saved. Clearing
    // TmpStageNum lets the next GameManager::Awake take the real progress from the store.
    if (replay) {
        gm->TmpStageNum = 0;
        SaveKeys::TmpStageNum.Save(0);
    } else {
        ++gm->StageNum;
        SaveKeys::StageNum.Save(gm->StageNum);
    }
    SaveKeys::CardDBs.Save(gm->cardManager->cardDBs);
    gm->isCardPackOpened = false;
    SaveKeys::isCardPackOpened.Save(false);
    together.reset();
    if (ui->canvas) ui->canvas->SetActive(false);

    // StageNum is already raised here: finishing stage 0 makes it 1 and leads to the trade. The
    // first test keeps a replay of character 1 out.
    if (!replay && gm->StageNum == kTradeAfterStage) {
        Log::Info("trade");
        SceneManager::LoadScene("TradeScene");
        ShowInterstitial();
        return;
    }
    if (!replay) Log::Info("again");
    if (ui->canvas) ui->canvas->SetActive(true);
    gm->StartNewStage();
    ShowInterstitial();
}

void EndingUI::RequestEpicCard() {
    auto ui = UIManager::Instance();
    if (ui && ui->canvas) ui->canvas->SetActive(false);
    SeeRewardedAdThrough(RewardActions::Find(RewardAction::EpicCard),
                         ADMob::Bind(Ref<EndingUI>(this), &EndingUI::ShowHudAgain));
}

void EndingUI::ShowHudAgain() {
    auto ui = UIManager::Instance();
    if (ui && ui->canvas) ui->canvas->SetActive(true);
}

void EndingUI::restart() {
    auto ui = UIManager::Instance();
    if (ui && ui->canvas) ui->canvas->SetActive(false);
}

void EndingUI::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["rewardImg"] = rewardImg ? nlohmann::json(rewardImg->name) : nlohmann::json();
    fields["frameImg"] = frameImg ? nlohmann::json(frameImg->name) : nlohmann::json();
    fields["img"] = img && img->texture ? nlohmann::json(img->texture->name) : nlohmann::json();
    fields["noThanksBtn"] = noThanksBtn ? nlohmann::json(noThanksBtn->name) : nlohmann::json();
    fields["isComplete"] = isComplete;
}

} // namespace velmoro
