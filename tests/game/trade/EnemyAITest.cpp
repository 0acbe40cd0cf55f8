/*
 * Tests the opponent's half of a trade: which card it draws, how it answers a turn and how its
 * cards are painted. DrawEnemyCard is checked directly with fixed rolls; the rest runs the
 * opponent's coroutines on the fixture's table and advances the host clock past their waits.
 * Results are read from the shared TradeManager state, namely the card lists, the costs and
 * enemyState. A thrown scam card sits in EnemyScamCard and not in OpponentTradingCard, so checks
 * for "one card" have to look in both places.
 */
#include "TradeTableFixture.h"

#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/time/Random.h"
#include "game/trade/ValueSlider.h"
#include "tests/support/Probe.h"

using namespace velmoro;
using velmoro::test::TradeTableTest;
using State = TradeManager::TradeState;

TEST(EnemyCardDraw, TheDrawTableSharesOutLevelsAndFrames) {
    // Rolls 0 to 19 are covered with both ends of a row included: ten give level 0, five level 1,
    // three level 2, and the last two the top draw. There b decides, 0 for the epic-framed card
    // and 1 for the scam card. The expected values are level, frame, scam and epic, where frame -1
    // means no frame.
    struct Case {
        int firstR, lastR;
        int b;
        bool scamThrown;
        EnemyCardDraw expected;
    } cases[] = {
        {0, 9, 1, false, {0, -1, false, false}},
        {10, 14, 1, false, {1, 1, false, false}},
        {15, 17, 1, false, {2, 2, false, false}},
        {18, 19, 0, false, {2, 3, false, true}},
        {18, 19, 1, false, {0, 3, true, false}},
        // Once its scam card is out, the top draw is always the epic-framed level-2 card
        {18, 19, 1, true, {2, 3, false, true}},
    };
    for (const Case& c : cases) {
        for (int r = c.firstR; r <= c.lastR; ++r) {
            SCOPED_TRACE("r " + std::to_string(r) + " b " + std::to_string(c.b));
            EnemyCardDraw d = DrawEnemyCard(r, c.b, c.scamThrown);
            EXPECT_EQ(d.level, c.expected.level);
            EXPECT_EQ(d.frame, c.expected.frame);
            EXPECT_EQ(d.scam, c.expected.scam);
            EXPECT_EQ(d.epic, c.expected.epic);
        }
    }
}

TEST_F(TradeTableTest, TheOpeningTurnThrowsOneCardAfterTwoSeconds) {
    Open();
    // Nothing may be thrown at 1.9 s; the next advance reaches 2.1 s and the card has to be there.
    host.Advance(1.9);
    EXPECT_TRUE(trade->OpponentTradingCard.empty() && !trade->EnemyScamCard);
    host.Advance(0.2);
    // The draw is random and not seeded here, so either kind of card is a valid outcome.
    const bool ordinary = trade->OpponentTradingCard.size() == 1;
    EXPECT_TRUE(ordinary || trade->EnemyScamCard) << "one card, ordinary or its scam card";
    if (ordinary) {
        EXPECT_EQ(trade->EnemyCards.size(), 1u);
        EXPECT_EQ(trade->EnemyCost, trade->OpponentTradingCard[0].cost);
    }
    auto slider = Find("ValueSlider")->GetComponent<Slider>();
    // The slider shows the opponent's cost minus the player's, and the player has put nothing down
    // yet.
    EXPECT_EQ(slider->value(), static_cast<float>(trade->EnemyCost));
}

// The opponent's answer to one turn, by the balance and the player's declaration
TEST_F(TradeTableTest, TheOpponentAnswersTheBalance) {
    // The balance is enemyCost minus playerCost, so 2 against 7 gives 5. In these rows the smile
    // comes at -4 but not at -3, and the frown at 5 but not at 4. Up to 4, a negotiating player
    // gets another card and the answer Default, while the other declarations get a Deal; at 5 the
    // opponent asks to negotiate and throws nothing.
    struct Case {
        int playerCost, enemyCost;
        State playerState;
        bool smiles, frowns, throwsCard;
        State answer;
    } cases[] = {
        {4, 0, State::Negotiate, true, false, true, State::Default},
        {3, 0, State::Negotiate, false, false, true, State::Default},
        {4, 0, State::Default, true, false, false, State::Deal},
        {3, 0, State::Default, false, false, false, State::Deal},
        {0, 4, State::Negotiate, false, false, true, State::Default},
        {0, 4, State::Deal, false, false, false, State::Deal},
        {0, 5, State::Negotiate, false, true, false, State::Negotiate},
        {2, 7, State::Default, false, true, false, State::Negotiate},
    };
    std::vector<std::string> journal;   // outlives every case's probes
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.playerCost) + " opponent " + std::to_string(c.enemyCost) + " " +
                     ToString(c.playerState));
        OpenEmptyTable();
        // Cleared after the table is reopened, which drops whatever the previous case's probes
        // wrote.
        journal.clear();
        for (auto* frames : {&enemy->SmileEmoji, &enemy->AngryEmoji}) {
            // A probe on the first frame of each emoji is enough: one showing of the emoji enables
            // that frame once.
            auto probe = (*frames)[0]->AddComponent<test::Probe>();
            probe->label = frames == &enemy->SmileEmoji ? "smile" : "angry";
            probe->journal = &journal;
        }
        trade->PlayerCost = c.playerCost;
        trade->EnemyCost = c.enemyCost;
        trade->playerState = c.playerState;
        Turn();
        EXPECT_EQ(enemy->costPercent, c.enemyCost - c.playerCost);
        EXPECT_EQ(test::CountOf(journal, "smile.OnEnable"), c.smiles ? 1 : 0);
        EXPECT_EQ(test::CountOf(journal, "angry.OnEnable"), c.frowns ? 1 : 0);
        // A scam card counts as a throw too, since the draw behind it is random.
        EXPECT_EQ(trade->OpponentTradingCard.size() + (trade->EnemyScamCard ? 1 : 0), c.throwsCard ? 1u : 0u);
        EXPECT_EQ(trade->enemyState, c.answer);
        for (auto& frame : enemy->SmileEmoji) EXPECT_FALSE(frame->activeSelf()) << "emoji frames are put away";
    }
}

TEST_F(TradeTableTest, FiveUnhappyTurnsNegotiateFourTimesThenRefuseOrDeal) {
    OpenEmptyTable();
    // With nothing from the player the balance is 6, which the opponent does not accept, so each
    // turn uses up one step of its patience.
    trade->EnemyCost = 6;
    for (int turn = 1; turn <= 4; ++turn) {
        Turn();
        EXPECT_EQ(trade->enemyState, State::Negotiate) << "turn " << turn;
        EXPECT_EQ(enemy->endureCount, turn);
    }
    // The fifth answer is the generator's next draw: 0..8 refuses, 9 deals
    auto copy = Random::Engine();
    // Looks ahead at the number the opponent is about to draw, then puts the generator back so
    // that it draws the same one. This holds as long as nothing else draws before the answer. Nine
    // of the ten values refuse, so the test accepts both outcomes.
    const bool refuses = Random::Range(0, 10) <= 8;
    Random::Engine() = copy;
    enemy->StartCoroutine(enemy->Idle());
    host.Advance(3.0);
    EXPECT_EQ(trade->enemyState, refuses ? State::Deny : State::Deal);
    EXPECT_EQ(FailedPanel()->activeSelf(), refuses);
    EXPECT_EQ(enemy->endureCount, refuses ? 4 : 0) << "only its own Deal resets its patience";
}

TEST_F(TradeTableTest, FifteenCardsOnTheTableAreRefusedWithNothingElse) {
    OpenEmptyTable();
    // Fourteen cards here and the opponent's one below make the fifteen at which it refuses.
    for (int i = 0; i < 14; ++i) trade->PlayerTradingCard.emplace_back(false, 0, 0, 1);
    PutEnemyCard(0, 0);
    trade->PlayerCost = 14;   // a balance that would otherwise make it deal
    trade->playerState = State::Negotiate;
    enemy->StartCoroutine(enemy->Idle());
    host.Advance(1.5);
    EXPECT_EQ(trade->enemyState, State::Deny);
    // The state is already Deny at 1.5 s, but the panel is given another second before it is
    // expected.
    host.Advance(1.0);
    EXPECT_TRUE(FailedPanel()->activeSelf());
    // Still the card put there by the test, so the refusal came without a throw.
    EXPECT_EQ(trade->OpponentTradingCard.size(), 1u);
    EXPECT_FALSE(enemy->SmileEmoji[0]->activeSelf());
    EXPECT_EQ(log.Count("Deal") + log.Count("Nego"), 0);
}

// What the opponent throws, over many throws from one seeded generator: every kind of throw comes
// up about as often as the draw table says, and each card shows, frames and costs what it is
TEST_F(TradeTableTest, SeededThrowsComeOutInTheDrawTablesShares) {
    OpenEmptyTable();
    // A fixed seed makes the 200 throws repeat from run to run, so the share checks below cannot
    // fail by chance on one run and pass on the next.
    Random::InitState(11);
    constexpr int kThrows = 200;
    // The first three values equal the card levels, so thrown.star can index kinds directly.
    // shares and names further down follow the same order.
    enum Kind { kLevel0, kLevel1, kLevel2, kEpic, kScam, kKinds };
    int kinds[kKinds] = {};
    int characters[3][4] = {};   // ordinary cards by level and character
    for (int i = 0; i < kThrows; ++i) {
        SCOPED_TRACE("throw " + std::to_string(i));
        enemy->StartCoroutine(enemy->SpawnCard());
        host.Advance(2.2);
        if (trade->EnemyScamCard) {
            ++kinds[kScam];
            ASSERT_TRUE(trade->OpponentTradingCard.empty()) << "the player never receives it";
            // The worth gives away which opponent was drawn: 8, 9 or 10 for the first three.
            const int c = trade->EnemyCost - 8;   // opponent j's top card is worth 8 + j
            EXPECT_TRUE(c >= 0 && c < 3) << "worth " << trade->EnemyCost;
            // The picture is the first opponent's level-2 card whichever worth was drawn, so the
            // face does not reveal the real value.
            EXPECT_EQ(FaceOf(*trade->EnemyScamCard), "card/o0/2");
            EXPECT_EQ(FrameOf(*trade->EnemyScamCard), "frame/3");
            EXPECT_EQ(Find("ValueSlider")->GetComponent<Slider>()->value(), static_cast<float>(trade->EnemyCost));
            Destroy(trade->EnemyScamCard);
            trade->EnemyScamCard = {};
            trade->isEnemyScam = false;   // so every throw may draw the scam card again
        } else {
            ASSERT_EQ(trade->OpponentTradingCard.size(), 1u);
            const TradingCard& thrown = trade->OpponentTradingCard[0];
            ASSERT_TRUE(thrown.isSpecial);
            ASSERT_TRUE(thrown.id >= 0 && thrown.id < 4);
            EXPECT_EQ(thrown.cost, opponents[thrown.id].currentCardPower[thrown.star]);
            EXPECT_EQ(trade->EnemyCost, thrown.cost);
            const GameObject& card = *trade->EnemyCards[0];
            EXPECT_EQ(FaceOf(card), "card/o" + std::to_string(thrown.id) + "/" + std::to_string(thrown.star));
            EXPECT_EQ(card.transform().parent(), &trade->Table->transform());
            const std::string frame = FrameOf(card);
            // An epic card has level 2 just like an ordinary level-2 card, and the frame alone
            // tells them apart: frame/3 against frame/2.
            if (frame == "frame/3") {
                ++kinds[kEpic];
                EXPECT_EQ(thrown.star, 2);
                EXPECT_LT(thrown.id, 3) << "the top draw is one of the first three characters";
            } else {
                ASSERT_TRUE(thrown.star >= 0 && thrown.star <= 2);
                ++kinds[thrown.star];
                ++characters[thrown.star][thrown.id];
                EXPECT_EQ(frame, thrown.star == 0 ? "" : "frame/" + std::to_string(thrown.star));
            }
            // The checks above expect exactly one card and a total equal to its own cost, so the
            // objects, both lists and the cost are reset after each throw.
            for (auto& c : trade->EnemyCards) Destroy(c);
            trade->EnemyCards.clear();
            trade->OpponentTradingCard.clear();
        }
        trade->EnemyCost = 0;
        host.Step();
    }
    // Shares of 10, 5, 3, 1 and 1 in 20, each within a wide margin of its expected count
    const double shares[kKinds] = {0.5, 0.25, 0.15, 0.05, 0.05};
    const char* names[kKinds] = {"level 0", "level 1", "level 2", "epic frame", "scam"};
    for (int k = 0; k < kKinds; ++k) {
        const double expected = shares[k] * kThrows;
        // For level 0 this allows 100 give or take 41. For the epic and scam cards 10 are expected
        // with a margin of about 13.6, which would let zero through, so the next line asks for at
        // least one.
        EXPECT_NEAR(kinds[k], expected, 4.0 * std::sqrt(expected) + 1) << names[k];
        EXPECT_GT(kinds[k], 0) << names[k];
    }
    // Ordinary cards of every level come from every character
    for (int level = 0; level < 3; ++level)
        for (int c = 0; c < 4; ++c) EXPECT_GT(characters[level][c], 0) << "level " << level << " character " << c;
}

// The table is ground: a card resting on its far half, farther from the camera than the table's
// middle, and the opponent's buttons on its far edge are painted after it, not hidden under it
TEST_F(TradeTableTest, CardsAndButtonsOnTheFarHalfArePaintedOverTheTable) {
    Open();
    UntilFree();
    // Whichever kind of card the opening turn threw; at() fails loudly if there is neither.
    Ref<GameObject> card = trade->EnemyScamCard ? trade->EnemyScamCard : trade->EnemyCards.at(0);
    ASSERT_TRUE(card);
    // Gives the card time to come to rest before its position is checked.
    host.Advance(1.0);
    const glm::vec3 at = card->transform().position();
    ASSERT_GT(at.z, 0.5f) << "the card lies on the opponent's half";
    ASSERT_NEAR(at.y, -26.0f, 0.5f) << "the card rests on the table";

    // Items are painted in list order, so a higher index lies on top of a lower one.
    DrawList list;
    list.Build();
    const int table = list.IndexOf("Table");
    ASSERT_GE(table, 0);
    // Several objects can be named Face, so the search also matches the card's own picture.
    const std::string face = FaceOf(*card);
    int faceAt = -1;
    for (size_t i = 0; i < list.items.size(); ++i)
        if (list.items[i].layer == DrawLayer::World && list.items[i].object == "Face" && list.items[i].textureName() == face)
            faceAt = static_cast<int>(i);
    ASSERT_GE(faceAt, 0) << face << " is not drawn";
    EXPECT_GT(faceAt, table) << "the card is painted under the table";
    for (const char* button : {"Deny", "Nego", "Deal"}) {
        // Keeps the highest index among the button's items and stays at -1 if there are none,
        // which the assertion below catches.
        int last = -1;
        for (size_t i = 0; i < list.items.size(); ++i)
            if (list.items[i].layer == DrawLayer::World && list.items[i].object == button) last = static_cast<int>(i);
        ASSERT_GE(last, 0) << button;
        EXPECT_GT(last, table) << "the opponent's " << button << " button is painted under the table";
    }
}
