// How the trade table looks to the player: what a frame draws, the opponent's face, the balance
// number and throwing a card by dragging it out of the tray
#include <string>
#include <vector>

#include "TradeTableFixture.h"
#include "engine/anim/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/RectTransform.h"
#include "game/trade/TableCard.h"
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

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The opponent's cards land where the player can see all of them: large enough to tell the
// character and its stars (a fifth of the table's width), none under the opponent's buttons
TEST_F(TradeLookTest, TheOpponentsThrownCardsAreLargeAndClearOfItsButtons) {
    OpenEmptyTable();
    const char* buttonParts[] = {"Deny", "Nego", "Deal", "DenyBase", "NegoBase", "DealBase", "Cap"};
    for (int throwNumber = 0; throwNumber < 16; ++throwNumber) {
        SCOPED_TRACE("throw " + std::to_string(throwNumber));
        // The opponent's own throw, from its points, over the spread it throws with
        auto card = Instantiate(enemy->Card, &trade->Table->transform());
        TableCard::SetFace(*card, Assets::GetTexture("card/o1/2"));
        TableCard::Throw(*card, enemy->ThrowPoint, enemy->GroundPoint, 5.0f);
        host.Advance(1.5);

        DrawList list;
        list.Build();
        const DrawItem* face = list.FindTexture("card/o1/2");
        ASSERT_TRUE(face);
        const auto table = list.ItemsOf("Table");
        ASSERT_FALSE(table.empty());
        EXPECT_GE(face->bounds.width, 0.18f * table.front()->bounds.width) << "the card is too small to read";
        for (auto& item : list.items) {
            if (item.layer != DrawLayer::World) continue;
            for (const char* part : buttonParts)
                if (item.object == part) { EXPECT_FALSE(Overlap(item.bounds, face->bounds)) << part << " covers the card"; }
        }
        Destroy(card);
        host.Step();
    }
}

// The opponent's arm reaches for each of its buttons without covering a card that lies before them
TEST_F(TradeLookTest, TheOpponentsArmPressesItsButtonsWithoutCoveringItsCards) {
    OpenEmptyTable();
    auto card = Instantiate(enemy->Card, &trade->Table->transform());
    TableCard::SetFace(*card, Assets::GetTexture("card/o1/2"));
    card->transform().SetPosition({0.0f, -25.9f, 3.4f});   // as far toward the buttons as a throw lands
    host.Advance(0.5);
    for (const char* reach : {"isDeny", "isNego", "isDeal"}) {
        SCOPED_TRACE(reach);
        enemy->EnemyArm->SetBool(reach, true);
        host.Advance(1.0);
        DrawList list;
        list.Build();
        const DrawItem* face = list.FindTexture("card/o1/2");
        ASSERT_TRUE(face);
        int arm = 0;
        for (auto& item : list.items)
            if (item.layer == DrawLayer::World && (item.object == "EnemyArm" || item.object == "Hand")) {
                ++arm;
                EXPECT_FALSE(Overlap(item.bounds, face->bounds)) << item.object << " covers the card";
            }
        EXPECT_GE(arm, 2) << "the arm and its hand are drawn";
        enemy->EnemyArm->SetBool(reach, false);
        host.Advance(1.0);
    }
}

// The bar is centred at 0 and fills toward the side that gains, the number beside the fill's end,
// both inside the bar at any value
TEST_F(TradeLookTest, TheBalanceFillsFromTheMiddleTowardTheSideThatGains) {
    OpenEmptyTable();
    auto bar = GameObject::Find("ValueSlider");
    ASSERT_TRUE(bar);
    auto readout = bar->GetComponent<BalanceReadout>();
    ASSERT_TRUE(readout && readout->fill && readout->tag);
    struct Case {
        int enemy, player;
        float shown;   // the balance the bar shows, clamped
    };
    const Case cases[] = {{0, 0, 0}, {3, 1, 2}, {1, 4, -3}, {12, 0, 10}, {0, 15, -10}, {9, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("balance " + std::to_string(c.enemy - c.player));
        trade->SetPlayerCost(c.player);
        trade->SetEnemyCost(c.enemy);
        host.Step();
        const Rect whole = bar->GetComponent<RectTransform>()->screenRect();
        const float centre = whole.x + whole.width * 0.5f;
        const Rect number = readout->tag->screenRect();
        EXPECT_EQ(readout->label->text, BalanceReadout::Text(c.shown));
        EXPECT_GE(number.x, whole.x - 0.5f);
        EXPECT_LE(number.x + number.width, whole.x + whole.width + 0.5f);
        if (c.shown == 0) {
            EXPECT_FALSE(readout->fill->gameObject().activeInHierarchy()) << "nothing to fill at an even balance";
            continue;
        }
        ASSERT_TRUE(readout->fill->gameObject().activeInHierarchy());
        const Rect fill = readout->fill->rectTransform()->screenRect();
        const float expected = std::abs(c.shown) / 10.0f * whole.width * 0.5f;
        EXPECT_NEAR(fill.width, expected, 1.0f);
        if (c.shown > 0) {
            EXPECT_NEAR(fill.x, centre, 1.0f) << "\"you get\" fills to the right of the middle";
            EXPECT_GT(number.x + number.width * 0.5f, centre);
        } else {
            EXPECT_NEAR(fill.x + fill.width, centre, 1.0f) << "\"you give\" fills to the left of the middle";
            EXPECT_LT(number.x + number.width * 0.5f, centre);
        }
    }
}

// Shown up to the opponent at the end of a deal, the player's scam card is turned over: it is
// drawn as a card (its face or its back), never as a frame with nothing in it
TEST_F(TradeLookTest, TheScamCardShownUpAfterTheDealIsDrawnAsACard) {
    OpenEmptyTable();
    PutEnemyCard(2, 1);
    Tray(0)->SpawnScamCard(Find("ScamButton"));
    UntilFree();
    host.Advance(0.5);
    trade->playerState = trade->enemyState = TradeManager::TradeState::Deal;
    trade->StartCoroutine(trade->EndOfTrade());
    int framesOffTheTable = 0;
    ASSERT_TRUE(host.RunUntil(
        [&] {
            auto scam = trade->thrownScamCard;
            if (!scam || scam->transform().parent()) return trade->EndingUI->activeSelf();
            ++framesOffTheTable;
            DrawList list;
            list.Build();
            auto camera = Camera::main();
            const float depth = camera->WorldToScreenPoint(scam->transform().position()).z;
            bool frame = false, card = false;
            for (auto& item : list.items) {
                if (item.layer != DrawLayer::World || std::abs(item.depth - depth) > 0.1f) continue;
                frame |= item.object == "Frame";
                card |= (item.object == "Face" || item.object == "Back") && item.texture;
            }
            EXPECT_TRUE(card || !frame) << "an empty frame";
            return trade->EndingUI->activeSelf();
        },
        1200));
    EXPECT_GT(framesOffTheTable, 30) << "the card was shown up";
}

// The foot of the table: the hint reads as large as the buttons under it, and an empty tray is
// one plain plate with nothing of the world showing through
TEST_F(TradeLookTest, TheHintIsAsLargeAsTheButtonsAndAnEmptyTrayShowsNothing) {
    for (auto& p : players) p.currentCardAmount = {0, 0, 0, 0};
    for (auto& o : opponents) o.currentCardAmount = {0, 0, 0, 0};
    Open();
    UntilFree();
    auto hint = GameObject::Find("Hint")->GetComponent<TextLabel>();
    ASSERT_TRUE(hint);
    std::vector<Ref<GameObject>> buttons = {Find("OneStarScrollButton"), Find("EpicScrollButton")};
    for (auto& action : trade->animationManager->PlayerBtns) buttons.emplace_back(action->gameObject());
    for (auto& button : buttons) {
        ASSERT_TRUE(button);
        auto caption = button->GetComponentInChildren<TextLabel>(true);
        ASSERT_TRUE(caption) << button->name;
        EXPECT_GE(hint->fontSize, caption->fontSize) << button->name;
    }

    auto tray = Find("OneStarScroll");
    ASSERT_TRUE(tray && tray->activeInHierarchy());
    ASSERT_EQ(Tray(0)->Contents->transform().childCount(), 0);
    SoftwareRenderer renderer;
    ASSERT_TRUE(renderer.ok());
    const auto& pixels = renderer.Render();
    // The tray's rect in the renderer's pixels (row 0 at the top), a little inside its edges
    const Rect r = tray->GetComponent<RectTransform>()->screenRect();
    const float k = static_cast<float>(renderer.width()) / 1080.0f;
    const int x0 = static_cast<int>(r.x * k) + 4, x1 = static_cast<int>((r.x + r.width) * k) - 4;
    const int y0 = renderer.height() - static_cast<int>((r.y + r.height) * k) + 4;
    const int y1 = renderer.height() - static_cast<int>(r.y * k) - 4;
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    const uint32_t plate = pixels[static_cast<size_t>(y0 * renderer.width() + x0)];
    int other = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) other += pixels[static_cast<size_t>(y * renderer.width() + x)] != plate;
    EXPECT_EQ(other, 0) << "pixels of something else show in the empty tray";
    // Whatever of the world lies below the hint line (the player's arm at rest) lies under the tray
    const Rect line = hint->GetComponent<RectTransform>()->screenRect();
    for (auto& item : renderer.drawList().items) {
        if (item.layer != DrawLayer::World || item.bounds.y + item.bounds.height > line.y) continue;
        EXPECT_GE(item.bounds.x, r.x) << item.object;
        EXPECT_LE(item.bounds.x + item.bounds.width, r.x + r.width) << item.object;
        EXPECT_LE(item.bounds.y + item.bounds.height, r.y + r.height) << item.object << " shows above the tray";
    }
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
