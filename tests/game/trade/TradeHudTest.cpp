/*
 * Tests what the player sees and presses during a trade: the card trays, the value slider, the
 * panning picture and the scam button, plus the check that card content fits the trade. Tray tests
 * set the owned counts first and open the table afterwards, then compare each tray with a list of
 * Shown values built by Buttons. A press on a tray button passes through to TradeManager's card
 * list and cost and to the counts in memory, and the tests follow all of these together. The last
 * test adds a simulated ad service, whose reward triggers the throw.
 */
#include <algorithm>

#include "TradeTableFixture.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/ADMob.h"
#include "game/ads/AdSettingsLoader.h"
#include "game/trade/DragOnTouch.h"
#include "game/trade/ValueSlider.h"

using namespace velmoro;
using velmoro::test::TradeTableTest;

namespace {

// What a tray button shows: its picture, the badge's count ("" when hidden) and its frame ("" when off)
struct Shown {
    std::string picture, badge, frame;
    // Lets whole lists of buttons be compared in one expectation.
    bool operator==(const Shown&) const = default;
};

// GoogleTest uses this to print a mismatch in readable form. It has to be in the same namespace as
// Shown to be found.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{" << s.picture << ", badge \"" << s.badge << "\", frame \"" << s.frame << "\"}";
}

// Reads the buttons in child order, which is the order the tray lists them in. It relies on each
// button having its badge as child 0 and its frame as child 1.
std::vector<Shown> Buttons(const TradePlayerScroll& tray) {
    std::vector<Shown> out;
    for (Transform* b : tray.Contents->transform().children()) {
        GameObject& button = b->gameObject();
        if (!button.activeSelf()) continue;   // a button removed this frame
        Shown s;
        s.picture = button.GetComponent<Image>()->sprite->name;
        GameObject& badge = b->GetChild(0).gameObject();
        if (badge.activeSelf()) s.badge = badge.GetComponentInChildren<TextLabel>(true)->text;
        GameObject& frame = b->GetChild(1).gameObject();
        if (frame.activeSelf()) s.frame = frame.GetComponent<RawImage>()->texture->name;
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST_F(TradeTableTest, TraysListOwnedCardsPlayersFirstWithFramesOnPlayerCardsOnly) {
    // The position in the list is the card's level, so this character has two cards of level 0 and
    // one each of levels 1 and 3.
    players[0].currentCardAmount = {2, 1, 0, 1};
    players[3].currentCardAmount = {1, 0, 0, 0};
    opponents[1].currentCardAmount = {1, 4, 0, 0};
    OpenEmptyTable();
    // A badge appears from two cards up: character 0 owns two and shows "2", the others own one
    // and show none.
    EXPECT_EQ(Buttons(*Tray(0)), (std::vector<Shown>{{"card/p0/0", "2", ""}, {"card/p3/0", "", ""}, {"card/o1/0", "", ""}}));
    trade->tradeUIManager->Rare();
    // The opponent's card is level 1 as well but has no frame in the tray.
    EXPECT_EQ(Buttons(*Tray(1)), (std::vector<Shown>{{"card/p0/1", "", "frame/1"}, {"card/o1/1", "4", ""}}));
    trade->tradeUIManager->Epic();
    EXPECT_EQ(Buttons(*Tray(3)), (std::vector<Shown>{{"card/p0/3", "", "frame/3"}}));
    // Nobody was given a level-2 card, so this tray has no buttons at all.
    EXPECT_TRUE(Buttons(*Tray(2)).empty());
}

TEST_F(TradeTableTest, EachThrowCountsTheButtonDownUntilItIsGone) {
    struct Case {
        int owned;
        std::vector<std::string> badges;   // after each throw; "gone" once the button is removed
    } cases[] = {{3, {"2", "", "gone"}}, {1, {"gone"}}};
    // Owning three, the badge goes from "3" to "2", is hidden at one card left, and the third
    // throw removes the button. Owning one, the first throw already removes it.
    for (const Case& c : cases) {
        SCOPED_TRACE("owning " + std::to_string(c.owned));
        players[4].currentCardAmount = {c.owned, 0, 0, 0};
        OpenEmptyTable();
        auto tray = Tray(0);
        ASSERT_EQ(Buttons(*tray).size(), 1u);
        EXPECT_EQ(Buttons(*tray)[0].badge, c.owned > 1 ? std::to_string(c.owned) : "");
        int thrown = 0;
        for (const std::string& badge : c.badges) {
            ASSERT_FALSE(Buttons(*tray).empty()) << "the button went too early";
            tray->Contents->transform().GetChild(0).gameObject().GetComponent<Button>()->Press();
            ++thrown;
            EXPECT_EQ(trade->cardManager->cardDBs[4].currentCardAmount[0], c.owned - thrown);
            EXPECT_EQ(trade->PlayerTradingCard.back(), TradingCard(false, 4, 0, players[4].currentCardPower[0]));
            // Costs add up over the throws, so the total is the number thrown times the power of
            // this level-0 card.
            EXPECT_EQ(trade->PlayerCost, thrown * players[4].currentCardPower[0]);
            auto shown = Buttons(*tray);
            EXPECT_EQ(shown.empty() ? "gone" : shown[0].badge, badge) << "after throw " << thrown;
            // Waits out the current throw before the next press.
            UntilFree();
        }
        // players still holds the counts from before the throws, and the saved copy has to match
        // it.
        EXPECT_EQ(SaveKeys::CardDBs.Load(), players) << "counts change in memory only";
        // A tray shown again is rebuilt from the counts in memory
        trade->tradeUIManager->Rare();
        trade->tradeUIManager->Normal();
        // Both cases throw everything they own, so the rebuilt tray has to come back empty.
        EXPECT_EQ(Buttons(*tray).size(), c.owned - thrown > 0 ? 1u : 0u);
    }
}

TEST_F(TradeTableTest, ThrownCardsWearTheirPictureAndTheirLevelsFrame) {
    players[6].currentCardAmount = {0, 0, 1, 0};
    opponents[2].currentCardAmount = {0, 0, 1, 0};
    OpenEmptyTable();
    trade->tradeUIManager->SuperRare();
    auto tray = Tray(2);
    // The first argument says whether the card shows an opponent character, followed by the
    // character and the level.
    tray->SpawnCard(false, 6, 2, {});
    UntilFree();
    // There is no wait after this throw, so the card is expected to have its picture and frame
    // right from the start.
    tray->SpawnCard(true, 2, 2, {});
    std::vector<std::pair<std::string, std::string>> cards;
    for (Transform* child : trade->Table->transform().children())
        if (child->gameObject().name == "TradeCard" && child->position().z < 0)   // the player's side
            cards.emplace_back(FaceOf(child->gameObject()), FrameOf(child->gameObject()));
    EXPECT_EQ(cards.size(), 2u);
    // The opponent's card wears a frame on the table although its tray button has none. The search
    // ignores the order in which the cards were added.
    for (auto expected : {std::make_pair(std::string("card/p6/2"), std::string("frame/2")),
                          std::make_pair(std::string("card/o2/2"), std::string("frame/2"))})
        EXPECT_NE(std::find(cards.begin(), cards.end(), expected), cards.end()) << expected.first;
}

TEST_F(TradeTableTest, TraySwitchShowsOneTrayAndTellsTheScamButton) {
    OpenEmptyTable();
    auto switcher = trade->tradeUIManager;
    auto scam = Find("ScamButton")->GetComponent<TradingScam>();
    struct Case {
        // Starting with Epic and ending with Normal makes each press lead to a different tray than
        // the one before.
        void (TradeUIManager::*press)();
        int shown;
    } cases[] = {{&TradeUIManager::Epic, 3}, {&TradeUIManager::Rare, 1}, {&TradeUIManager::SuperRare, 2},
                 {&TradeUIManager::Normal, 0}};
    for (const Case& c : cases) {
        ((*switcher).*c.press)();
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(Tray(level)->gameObject().activeSelf(), level == c.shown) << "showing " << c.shown;
        // The scam button throws through the tray it points to, so this reference has to follow
        // each switch.
        EXPECT_EQ(scam->scroll, Ref<GameObject>(Tray(c.shown)->gameObject()));
    }
}

TEST_F(TradeTableTest, TheSliderShowsTheBalanceClampedToTen) {
    OpenEmptyTable();
    auto slider = Find("ValueSlider")->GetComponent<Slider>();
    struct Case {
        int playerCost, enemyCost;
        float shown;
    } cases[] = {{0, 12, 10}, {15, 0, -10}, {3, 3, 0}, {2, 5, 3}, {9, 2, -7}};
    // The value is the opponent's cost minus the player's: 12 is held at 10, 0 - 15 at -10, while
    // 2 - 9 is shown as -7.
    for (const Case& c : cases) {
        trade->SetPlayerCost(c.playerCost);
        trade->SetEnemyCost(c.enemyCost);
        // Read after both costs are set, as the first setter still works against the other side's
        // old cost.
        EXPECT_EQ(slider->value(), c.shown) << c.playerCost << " against " << c.enemyCost;
    }
}

TEST(DragOnTouch, PansWithinOneSquareOfBounds) {
    HeadlessHost host;
    LogCapture log;
    auto picture = GameObject::Create("Picture");
    auto handler = GameObject::Create("Panel")->AddComponent<DragOnTouch>();
    // The handler sits on the panel but moves this other object.
    handler->ImagePosition = Ref<Transform>(picture->transform());
    handler->min = -100;
    handler->max = 100;
    host.Step();
    struct Case {
        glm::vec2 delta;
        glm::vec3 expected;   // after this drag, from where the last one left it
    } cases[] = {
        {{60, -30}, {30, -15, 0}},      // 60 px at 1/60 s × 30 = 30 units
        {{400, -400}, {100, -100, 0}},  // each axis stops at its bound
        {{-500, 500}, {-100, 100, 0}},
    };
    // A drag moves by half its pixels. The second goes from 30 by 200 to 230 and is held at 100,
    // and the third from 100 by -250 to -150 and is held at -100; y is limited the same way on its
    // own.
    for (const Case& c : cases) {
        PointerEventData drag;
        drag.delta = c.delta;
        handler->OnDrag(drag);
        const glm::vec3 p = picture->transform().localPosition();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    }
    EXPECT_EQ(log.Count("드래그"), 3);

    picture->SetActive(false);
    PointerEventData drag;
    drag.delta = {50, 50};
    handler->OnDrag(drag);
    // The count is still 3, so a drag on a hidden picture returns before it logs.
    EXPECT_EQ(log.Count("드래그"), 3) << "a hidden picture is left alone";
}

TEST(TradeContent, TheGamesCardsFitTheTradeAndMoreOpponentsThanFramesAreReported) {
    ASSERT_TRUE(game::LoadCardContent());
    LogCapture log;
    EXPECT_TRUE(game::CheckTradeContent(game::CardsContent()));
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_FALSE(CheckTradeContent(5, 5, 4));
    EXPECT_TRUE(log.Contains("5 opponent characters but only 4 frame pictures"));
    // Four frame pictures are plenty for two, so it is another requirement that turns this content
    // down.
    EXPECT_FALSE(CheckTradeContent(2, 2, 4));
}

// The scam button through the ad service: the reward throws the card through the tray shown then
TEST_F(TradeTableTest, TheScamButtonThrowsAfterTheRewardedAdIsWatched) {
    auto settings = AdSettingsLoader::Load();
    ASSERT_TRUE(settings);
    // The settings and the simulated service are both in place before EndBuild and before the host
    // runs a frame.
    Runtime::Get().BeginBuild();
    auto ads = GameObject::Create("ADMob")->AddComponent<ADMob>();
    ads->ApplySettings(*settings);
    // Ads always fill and the simulated viewer watches to the end, so the reward is certain to
    // come.
    ads->sdk = std::make_shared<SimulatedAds>(*ParseAdsSettings("fill=1,latency=0.1,duration=1,viewer=watch"));
    Runtime::Get().EndBuild();
    // The limit turns an ad that never loads into a failed test instead of an endless wait.
    ASSERT_TRUE(host.RunUntil([&] { return ads->IsRewardedAdReady(); }, 600));

    OpenEmptyTable(1);
    // Chooses the level-3 tray, which is why the card thrown after the ad has level 3.
    trade->tradeUIManager->Epic();
    auto button = Find("ScamButton");
    button->GetComponent<Button>()->Press();
    ASSERT_TRUE(host.RunUntil([&] { return !trade->PlayerTradingCard.empty(); }, 600)) << "no scam card";
    // An opponent's card, character 1, level 3, worth 8.
    EXPECT_EQ(trade->PlayerTradingCard[0], TradingCard(true, 1, 3, 8));
    // The button goes away after its throw, and isPlayerScam records that the scam card has been
    // played.
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(trade->isPlayerScam);
}
