// Every screen keeps its controls clear of the bottom banner, which takes the taps in its strip
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/BannerArea.h"
#include "game/core/SaveKeys.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/TradeScene.h"
#include "game/trade/TradeUIManager.h"
#include "tests/game/ads/AdsTestSupport.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {
namespace {

TEST_F(AdServiceTest, TheBannerTakesTheHeightTheScreensKeepFree) {
    Create("latency=0");
    ASSERT_TRUE(host.RunUntil([&] { return !sim->visibleBanners().empty(); }, 60));
    const Rect strip = sim->visibleBanners().front().rect;
    EXPECT_FLOAT_EQ(strip.height, BannerHeight());
    EXPECT_FLOAT_EQ(strip.y + strip.height, static_cast<float>(Screen::height())) << "at the bottom";
}

// Buttons whose rectangle reaches into the banner's strip (screen pixels, origin bottom-left; the
// whole width, wider than the banner itself). A tap-anywhere panel that fills the screen is left
// out: it still works everywhere but the strip.
std::vector<std::string> ButtonsOverTheBanner() {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    std::vector<std::string> over;
    for (const auto& button : FindObjectsOfType<Button>(true)) {
        const Rect r = button->gameObject().GetComponent<RectTransform>()->screenRect();
        if (r.width >= w && r.height >= h) continue;
        if (r.y < BannerHeight() && r.y + r.height > 0 && r.x < w && r.x + r.width > 0)
            over.push_back(button->gameObject().name + " at y " + std::to_string(r.y));
    }
    return over;
}

class BannerArea : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.opened());
        ASSERT_TRUE(game::LoadCardContent());
        SceneManager::SetBuildOrder({{"GameScene", game::BuildGameScene}, {"TradeScene", game::BuildTradeScene}});
        SaveKeys::StageNum.Save(3);   // a stage that offers the card pack button too
        // One card of every character at every level: each tray lists all 14, in two rows of 7
        auto players = game::CardsContent().PlayerRecords();
        auto opponents = game::CardsContent().OpponentRecords();
        for (auto& r : players) r.currentCardAmount = {1, 1, 1, 1};
        for (auto& r : opponents) r.currentCardAmount = {1, 1, 1, 1};
        SaveKeys::CardDBs.Save(players);
        SaveKeys::OpponentCardDBs.Save(opponents);
        SaveKeys::IsTradeUI.Save(1);
    }
    TempStore temp;
    HeadlessHost host{11};
};

// The heads-up display, the result and card pack screens, the review prompt and the tutorials,
// shown or not
TEST_F(BannerArea, NoControlOfTheRunSceneReachesIntoTheBanner) {
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
    host.Step(2);
    EXPECT_GT(FindObjectsOfType<Button>(true).size(), 10u);
    EXPECT_EQ(ButtonsOverTheBanner(), std::vector<std::string>{});
}

// The action buttons, the tray switches and each tray's character buttons
TEST_F(BannerArea, NoControlOfTheTradeSceneReachesIntoTheBanner) {
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(1));
    host.Step(2);
    auto switcher = FindObjectsOfType<TradeUIManager>().front();
    for (void (TradeUIManager::*show)() : {&TradeUIManager::Normal, &TradeUIManager::Rare, &TradeUIManager::SuperRare,
                                           &TradeUIManager::Epic}) {
        (switcher.get()->*show)();
        host.Step();
        EXPECT_GE(FindObjectsOfType<Button>(true).size(), 10u + 14) << "the shown tray is filled";
        EXPECT_EQ(ButtonsOverTheBanner(), std::vector<std::string>{});
    }
}

} // namespace
} // namespace velmoro::test
