#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "game/core/SaveKeys.h"
#include "game/launch/Launch.h"
#include "game/run/GameManager.h"
#include "game/run/UIManager.h"
#include "game/scenes/SceneContent.h"
#include "tests/support/TempStore.h"

using namespace velmoro;

namespace {

// Presses the active button of that name, as a tap would; false when there is none
bool Press(const std::string& name) {
    auto go = GameObject::Find(name);
    auto button = go ? go->GetComponent<Button>() : Ref<Button>{};
    if (!button || !button->IsInteractable()) return false;
    button->Press();
    return true;
}

bool HasLine(const LogCapture& log, const std::string& text) {
    for (const auto& line : log.Lines())
        if (line.text == text) return true;
    return false;
}

bool ShownPanel(const Ref<GameObject>& panel) { return panel && panel->activeSelf(); }

// The whole game from a fresh store: start-up, the first stage run to its finish untouched, the
// result, the pack progress and on to the trade
TEST(StageEndFlow, FirstStageRunsToTheResultAndContinuesToTheTrade) {
    test::TempStore temp;
    HeadlessHost host(1);
    game::LaunchOptions options;
    options.headless = true;
    options.ads = "fill=1,latency=0.2,viewer=close";
    ASSERT_TRUE(game::Setup(options));
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
    ASSERT_TRUE(host.RunUntil([] { return GameManager::Instance() && SceneManager::GetActiveScene().name == "GameScene"; },
                              60 * 30));
    const std::vector<CardDB> firstRun = game::CardsContent().PlayerRecords();

    // The runner follows its track with nobody steering until the finish shows a result panel
    auto gm = GameManager::Instance();
    auto ui = UIManager::Instance();
    ASSERT_TRUE(host.RunUntil([&] { return ShownPanel(ui->EngindUI) || ShownPanel(ui->EndingUITwo); }, 60 * 90));
    const int level = gm->cardManager->cardDBs[0].currentCardLevel;
    EXPECT_EQ(ShownPanel(ui->EngindUI), level >= 2);
    EXPECT_FALSE(gm->player->IsStart);

    ASSERT_TRUE(Press("ContinueButton"));
    ASSERT_TRUE(host.RunUntil([] { return bool(GameObject::Find("NextButton")); }, 200));
    LogCapture log;
    ASSERT_TRUE(Press("NextButton"));
    EXPECT_TRUE(HasLine(log, "trade"));
    EXPECT_TRUE(log.Contains("Interstitial ad is not ready yet.") || log.Contains("Showing interstitial ad."));
    ASSERT_TRUE(host.RunUntil([] { return SceneManager::GetActiveScene().name == "TradeScene"; }, 10));

    EXPECT_EQ(SaveKeys::StageNum.Load(), 1);
    EXPECT_NEAR(SaveKeys::Percentage.Load(), 0.333f, 1e-5f);
    EXPECT_FALSE(SaveKeys::isCardPackOpened.Load());
    // One copy of every level up to the one reached, for the first character only
    const std::vector<CardDB> stored = SaveKeys::CardDBs.Load();
    ASSERT_EQ(stored.size(), firstRun.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        for (int k = 0; k < kCardLevels; ++k) {
            const int booked = i == 0 && k <= level ? 1 : 0;
            EXPECT_EQ(stored[i].currentCardAmount[k], firstRun[i].currentCardAmount[k] + booked)
                << "character " << i << ", level " << k;
        }
    }
}

} // namespace
