#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/MeshRenderer.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/core/SaveKeys.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/TradeScene.h"
#include "game/trade/AnimManager.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/TradeManager.h"
#include "game/trade/TradePlayerScroll.h"
#include "game/trade/TradeUIManager.h"
#include "game/trade/TradingScam.h"
#include "game/trade/UIManager.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {

// The trade scene as the game builds it, on a fresh save store holding the progress a run leaves
// behind. The content's 10 player and 4 opponent characters; opponent j's top card is worth 8 + j,
// so a scam card's value tells which character valued it.
class TradeTableTest : public ::testing::Test {
protected:
    static constexpr int kTradeScene = 1;

    void SetUp() override {
        ASSERT_TRUE(game::LoadCardContent());
        SceneManager::SetBuildOrder({{"GameScene", game::BuildGameScene}, {"TradeScene", game::BuildTradeScene}});
        players = game::CardsContent().PlayerRecords();
        opponents = game::CardsContent().OpponentRecords();
        for (size_t j = 0; j < opponents.size(); ++j) opponents[j].currentCardPower[3] = 8 + static_cast<int>(j);
    }

    // Writes the progress and opens the table (its first frame included)
    void Open(int stageNum = 1) {
        SaveKeys::StageNum.Save(stageNum);
        SaveKeys::CardDBs.Save(players);
        SaveKeys::OpponentCardDBs.Save(opponents);
        SaveKeys::IsTradeUI.Save(0);
        ASSERT_TRUE(Runtime::Get().LoadSceneNow(kTradeScene));
        trade = TradeManager::Instance();
        ASSERT_TRUE(trade);
        enemy = trade->enemy;
        host.Step();
    }

    // Until the opponent's turn is over (the table is free for the player)
    void UntilFree(int maxFrames = 1200) {
        ASSERT_TRUE(host.RunUntil([&] { return !trade->isPlayingAnim; }, maxFrames)) << "the table stays busy";
    }

    // One whole turn of the opponent, however it ends (a deal that ends the trade keeps the table busy)
    void Turn(int maxFrames = 1200) {
        bool done = false;
        enemy->StartCoroutine(WholeTurn(enemy, &done));
        ASSERT_TRUE(host.RunUntil([&] { return done; }, maxFrames)) << "the turn never ends";
    }
    static Routine WholeTurn(Ref<EnemyAI> opponent, bool* done) {
        co_await opponent->Idle();
        *done = true;
    }

    // The opening turn done, with the opponent's opening card taken back off the table, so a test
    // starts from an empty table with both offers at 0
    void OpenEmptyTable(int stageNum = 1) {
        Open(stageNum);
        UntilFree();
        for (auto& card : trade->EnemyCards) Destroy(card);
        trade->EnemyCards.clear();
        trade->OpponentTradingCard.clear();
        trade->EnemyCost = 0;
        trade->enemyState = TradeManager::TradeState::Default;
        host.Step();
    }

    // One of the opponent's cards on the table, as its throw would have put it there
    void PutEnemyCard(int character, int level) {
        auto card = Instantiate(enemy->Card, &trade->Table->transform());
        card->transform().SetPosition({0.0f, -25.9f, 4.0f});
        const int cost = trade->cardManager->opponentCardDBs[character].currentCardPower[level];
        trade->OpponentTradingCard.emplace_back(true, character, level, cost);
        trade->EnemyCards.push_back(card);
        trade->SetEnemyCost(trade->EnemyCost + cost);
    }

    Ref<GameObject> Find(const std::string& name) const {
        for (auto& g : AllGameObjects())
            if (g->name == name) return Ref<GameObject>(g.get());
        return {};
    }
    Ref<TradePlayerScroll> Tray(int level) const {
        const char* names[] = {"OneStarScroll", "TwoStarScroll", "ThreeStarScroll", "EpicScroll"};
        return Find(names[level])->GetComponent<TradePlayerScroll>();
    }
    // The player's action button of that name ("Deny", "Nego", "Deal"), not the opponent's
    Ref<Animator> PlayerButton(const std::string& name) const {
        for (auto& b : trade->animationManager->PlayerBtns)
            if (b->name() == name) return b;
        return {};
    }
    Ref<GameObject> FailedPanel() const { return trade::UIManager::Instance()->tradeEndingUI; }

    static std::string FaceOf(const GameObject& card) {
        return card.transform().GetChild(0).gameObject().GetComponent<MeshRenderer>()->textureName();
    }
    // "" while the frame is switched off
    static std::string FrameOf(const GameObject& card) {
        auto sprite = card.transform().GetChild(1).gameObject().GetComponent<SpriteRenderer>();
        return sprite->enabled() ? sprite->spriteName() : "";
    }

    TempStore temp;
    HeadlessHost host{7};
    LogCapture log;
    std::vector<CardDB> players;
    std::vector<OpponentCardDB> opponents;
    Ref<TradeManager> trade;
    Ref<EnemyAI> enemy;
};

} // namespace velmoro::test
