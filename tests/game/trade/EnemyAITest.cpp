#include "TradeTableFixture.h"
#include "engine/time/Random.h"
#include "game/trade/ValueSlider.h"
#include "tests/support/Probe.h"

using namespace velmoro;
using velmoro::test::TradeTableTest;
using State = TradeManager::TradeState;

TEST(EnemyCardDraw, TheDrawTableSharesOutLevelsAndFrames) {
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
    host.Advance(1.9);
    EXPECT_TRUE(trade->OpponentTradingCard.empty() && !trade->EnemyScamCard);
    host.Advance(0.2);
    const bool ordinary = trade->OpponentTradingCard.size() == 1;
    EXPECT_TRUE(ordinary || trade->EnemyScamCard) << "one card, ordinary or its scam card";
    if (ordinary) {
        EXPECT_EQ(trade->EnemyCards.size(), 1u);
        EXPECT_EQ(trade->EnemyCost, trade->OpponentTradingCard[0].cost);
    }
    auto slider = Find("ValueSlider")->GetComponent<Slider>();
    EXPECT_EQ(slider->value(), static_cast<float>(trade->EnemyCost));
}

// The opponent's answer to one turn, by the balance and the player's declaration
TEST_F(TradeTableTest, TheOpponentAnswersTheBalance) {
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
        journal.clear();
        for (auto* frames : {&enemy->SmileEmoji, &enemy->AngryEmoji}) {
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
        EXPECT_EQ(trade->OpponentTradingCard.size() + (trade->EnemyScamCard ? 1 : 0), c.throwsCard ? 1u : 0u);
        EXPECT_EQ(trade->enemyState, c.answer);
        for (auto& frame : enemy->SmileEmoji) EXPECT_FALSE(frame->activeSelf()) << "emoji frames are put away";
    }
}

TEST_F(TradeTableTest, FiveUnhappyTurnsNegotiateFourTimesThenRefuseOrDeal) {
    OpenEmptyTable();
    trade->EnemyCost = 6;
    for (int turn = 1; turn <= 4; ++turn) {
        Turn();
        EXPECT_EQ(trade->enemyState, State::Negotiate) << "turn " << turn;
        EXPECT_EQ(enemy->endureCount, turn);
    }
    // The fifth answer is the generator's next draw: 0..8 refuses, 9 deals
    auto copy = Random::Engine();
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
    for (int i = 0; i < 14; ++i) trade->PlayerTradingCard.emplace_back(false, 0, 0, 1);
    PutEnemyCard(0, 0);
    trade->PlayerCost = 14;   // a balance that would otherwise make it deal
    trade->playerState = State::Negotiate;
    enemy->StartCoroutine(enemy->Idle());
    host.Advance(1.5);
    EXPECT_EQ(trade->enemyState, State::Deny);
    host.Advance(1.0);
    EXPECT_TRUE(FailedPanel()->activeSelf());
    EXPECT_EQ(trade->OpponentTradingCard.size(), 1u);
    EXPECT_FALSE(enemy->SmileEmoji[0]->activeSelf());
    EXPECT_EQ(log.Count("Deal") + log.Count("Nego"), 0);
}

// Each row of the draw table, from a generator state whose draws fall in it
TEST_F(TradeTableTest, SeededThrowsFollowTheDrawTable) {
    struct Predicted {
        int c, r, b;
    };
    auto predict = [](uint64_t seed) {
        Random::InitState(seed);
        Predicted p{Random::Range(0, 4), Random::Range(0, 20), 0};
        if (p.r >= 18) {
            p.b = Random::Range(0, 2);
            p.c = Random::Range(0, 3);
        }
        return p;
    };
    const char* rows[] = {"level 0", "level 1", "level 2", "epic frame", "scam"};
    auto rowOf = [](const Predicted& p) { return p.r <= 9 ? 0 : p.r <= 14 ? 1 : p.r <= 17 ? 2 : p.b == 0 ? 3 : 4; };
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(rows[row]);
        uint64_t seed = 1;
        while (rowOf(predict(seed)) != row) ++seed;
        const Predicted p = predict(seed);
        OpenEmptyTable();
        Random::InitState(seed);
        enemy->StartCoroutine(enemy->SpawnCard());
        host.Advance(1.1);
        if (row == 4) {
            ASSERT_TRUE(trade->EnemyScamCard);
            EXPECT_TRUE(trade->isEnemyScam);
            EXPECT_TRUE(trade->OpponentTradingCard.empty()) << "the player never receives it";
            EXPECT_EQ(trade->EnemyCost, 8 + p.c);
            EXPECT_EQ(FaceOf(*trade->EnemyScamCard), "card/o0/2");
            EXPECT_EQ(FrameOf(*trade->EnemyScamCard), "frame/3");
            EXPECT_EQ(Find("ValueSlider")->GetComponent<Slider>()->value(), 8.0f + static_cast<float>(p.c));
            continue;
        }
        const int level = row == 0 ? 0 : row == 1 ? 1 : 2;
        ASSERT_EQ(trade->OpponentTradingCard.size(), 1u);
        EXPECT_EQ(trade->OpponentTradingCard[0],
                  TradingCard(true, p.c, level, opponents[p.c].currentCardPower[level]));
        const GameObject& card = *trade->EnemyCards[0];
        EXPECT_EQ(FaceOf(card), "card/o" + std::to_string(p.c) + "/" + std::to_string(level));
        EXPECT_EQ(FrameOf(card), row == 0 ? "" : "frame/" + std::to_string(row == 3 ? 3 : level));
        EXPECT_EQ(card.transform().parent(), &trade->Table->transform());
    }
}
