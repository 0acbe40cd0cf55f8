// How the trade table looks to the player: what a frame draws, the opponent's face, the balance
// number and throwing a card by dragging it out of the tray
#include <string>
#include <vector>

#include "TradeTableFixture.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "game/trade/TradeLook.h"

namespace velmoro::test {
namespace {

class TradeLookTest : public TradeTableTest {
protected:
    // The opening turn over, then the player throws one card of player character 0 from the tray
    void OpenAndThrow() {
        players[0].currentCardAmount = {3, 0, 0, 0};
        Open();
        UntilFree();
        FirstTrayButton()->onClick.Invoke();
        ASSERT_EQ(trade->PlayerTradingCard.size(), 1u);
    }
    Ref<Button> FirstTrayButton() {
        for (auto& tray : FindObjectsOfType<TradePlayerScroll>())
            if (tray->cardStar == 0 && tray->Contents && tray->Contents->transform().childCount() > 0)
                return tray->Contents->transform().GetChild(0).gameObject().GetComponent<Button>();
        return {};
    }
    Ref<OpponentFace> Face() { return FindObjectsOfType<OpponentFace>().front(); }
    // Every card lying on the table (children of the table carrying a face)
    std::vector<Ref<GameObject>> CardsOnTable() {
        std::vector<Ref<GameObject>> cards;
        for (Transform* child : trade->Table->transform().children())
            if (child->childCount() >= 2 && child->GetChild(0).gameObject().name == "Face")
                cards.emplace_back(child->gameObject());
        return cards;
    }
};

// Both sides' cards and the opponent's portrait are drawn, each card whole on screen and above the
// HUD at the foot of it (the top of the hint line over the action buttons)
TEST_F(TradeLookTest, AFrameDrawsThePortraitAndEveryCardOnTheTableInView) {
    OpenAndThrow();
    host.Advance(1.5);   // the player's card has landed, the opponent is answering
    auto hint = GameObject::Find("Hint");
    ASSERT_TRUE(hint);
    const Rect line = hint->GetComponent<RectTransform>()->screenRect();
    const float hudTop = line.y + line.height;

    DrawList list;
    list.Build();
    int portraits = 0;
    for (auto& item : list.items)
        if (item.layer == DrawLayer::World && item.object == "OpponentPortrait" &&
            item.textureName().rfind("portrait/o", 0) == 0) {
            ++portraits;
            EXPECT_GT(item.bounds.y, hudTop);
            EXPECT_LE(item.bounds.y + item.bounds.height, list.screen.y);
        }
    EXPECT_EQ(portraits, 1);

    const auto cards = CardsOnTable();
    ASSERT_GE(cards.size(), 2u) << "the opponent's opening card and the player's";
    for (auto& card : cards) {
        const std::string face = FaceOf(*card);
        bool drawn = false;
        for (auto& item : list.items) {
            if (item.layer != DrawLayer::World || item.object != "Face" || item.textureName() != face) continue;
            drawn = true;
            EXPECT_GT(item.bounds.y, hudTop) << face << " lies behind the HUD";
            EXPECT_GE(item.bounds.x, 0.0f) << face;
            EXPECT_LE(item.bounds.x + item.bounds.width, list.screen.x) << face;
        }
        EXPECT_TRUE(drawn) << face << " is not drawn";
    }
}

// The face follows the opponent: thinking over its turn, dealing as its card flies, calm when the
// player is to move, annoyed once it refuses
TEST_F(TradeLookTest, TheOpponentsFaceFollowsItsState) {
    Open();
    host.Advance(0.5);
    EXPECT_EQ(Face()->mood(), OpponentFace::Mood::Thinking);
    ASSERT_TRUE(host.RunUntil([&] { return !trade->EnemyCards.empty(); }, 600));
    host.Step();
    EXPECT_EQ(Face()->mood(), OpponentFace::Mood::Dealing);
    UntilFree();
    host.Advance(2.0);
    EXPECT_EQ(Face()->mood(), OpponentFace::Mood::Calm);
    auto portrait = GameObject::Find("OpponentPortrait")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(portrait->spriteName().substr(portrait->spriteName().rfind('/')), "/calm");
    trade->enemyState = TradeManager::TradeState::Deny;
    host.Step();
    EXPECT_EQ(Face()->mood(), OpponentFace::Mood::Annoyed);
    EXPECT_EQ(portrait->spriteName().substr(portrait->spriteName().rfind('/')), "/annoyed");
}

TEST(BalanceReadoutText, SignedWholeNumbers) {
    const std::pair<float, const char*> cases[] = {{3, "+3"}, {0, "0"}, {-2, "-2"}, {-0.4f, "0"}, {10, "+10"}, {-10, "-10"}};
    for (auto& [balance, text] : cases) EXPECT_EQ(BalanceReadout::Text(balance), text) << balance;
}

// Let go inside the tray: the card goes back. Let go over the table: thrown, as a tap throws it.
TEST_F(TradeLookTest, DraggingATrayCardOntoTheTableThrowsIt) {
    players[0].currentCardAmount = {3, 0, 0, 0};
    Open();
    UntilFree();
    auto button = FirstTrayButton();
    ASSERT_TRUE(button);
    auto drag = button->gameObject().GetComponent<TrayCardDrag>();
    ASSERT_TRUE(drag);
    const float line = drag->ReleaseLine();
    ASSERT_GT(line, 0.0f);

    PointerEventData event;
    event.position = {540, line - 40};
    drag->OnBeginDrag(event);
    EXPECT_TRUE(GameObject::Find("DragGhost")) << "the card follows the finger";
    drag->OnEndDrag(event);
    EXPECT_TRUE(trade->PlayerTradingCard.empty()) << "let go in the tray";

    drag->OnBeginDrag(event);
    event.position = {540, line + 300};
    drag->OnDrag(event);
    drag->OnEndDrag(event);
    ASSERT_EQ(trade->PlayerTradingCard.size(), 1u);
    EXPECT_EQ(trade->PlayerTradingCard[0].id, 0);
    EXPECT_EQ(trade->cardManager->cardDBs[0].currentCardAmount[0], 2);
    host.Step();
    EXPECT_FALSE(GameObject::Find("DragGhost"));
}

} // namespace
} // namespace velmoro::test
