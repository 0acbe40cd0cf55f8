/*
 * Plays the trade scene in a headless host and checks what survives a trade: who may act when, how
 * a refusal or a deal ends it, and what reaches the save store. The tests prepare `players` and
 * `opponents` before opening the table, because Open saves those vectors and the scene reads them
 * back; later they serve as the untouched records to compare with. Cards go down through the tray,
 * PutEnemyCard or a scam throw, then both states at Deal lead into EndOfTrade. EndingUI becoming
 * active is the sign that the saved records can be read.
 */
#include <cmath>

#include "TradeTableFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Random.h"
#include "game/run/GameManager.h"
#include "game/trade/TableCard.h"

using namespace velmoro;
using velmoro::test::TradeTableTest;
using State = TradeManager::TradeState;

// Open saves IsTradeUI as 0 before it loads the scene, so the 1 read back must come from the scene
// itself. Stage 6 differs from Open's default of 1 for the same reason.
TEST_F(TradeTableTest, OpeningTheTableLoadsTheRecordsAndMarksTheVisit) {
    players[2].currentCardAmount = {4, 0, 1, 0};
    Open(6);
    EXPECT_EQ(trade->StageNum, 6);
    EXPECT_EQ(trade->cardManager->cardDBs[2].currentCardAmount, (std::vector<int>{4, 0, 1, 0}));
    EXPECT_EQ(SaveKeys::IsTradeUI.Load(), 1);
    EXPECT_EQ(trade->playerState, State::Default);
    EXPECT_EQ(trade->enemyState, State::Default);
}

TEST_F(TradeTableTest, RefusedTradeSavesNothingAndTheRunSceneGetsTheCardsBack) {
    players[0].currentCardAmount = {3, 0, 0, 0};
    Open();
    UntilFree();
    Tray(0)->Contents->transform().GetChild(0).gameObject().GetComponent<Button>()->Press();
    EXPECT_EQ(trade->cardManager->cardDBs[0].currentCardAmount[0], 2);
    // The throw hands the table to the opponent, and a Deny pressed during its turn is logged but
    // changes nothing, so the refusal has to wait until the table is free again.
    UntilFree();
    ASSERT_FALSE(trade->isTradeOver()) << "the opponent never refuses this early";

    // Counted just before the refusal, so that lines logged by earlier turns don't matter; a
    // difference afterwards means that a new turn began.
    const int opponentPresses = log.Count("Nego") + log.Count("Deal");
    PlayerButton("Deny")->GetComponent<Button>()->Press();
    EXPECT_EQ(trade->playerState, State::Deny);
    // The two waits bracket the delay: the panel must still be hidden 1.4 s after the press and be
    // up by 1.6 s.
    host.Advance(1.4);
    EXPECT_FALSE(FailedPanel()->activeSelf());
    host.Advance(0.2);
    ASSERT_TRUE(FailedPanel()->activeSelf());
    EXPECT_EQ(log.Count("Nego") + log.Count("Deal"), opponentPresses) << "a refusal starts no turn of the opponent";
    // The table's own record has already dropped from 3 cards to 2, while the store must still
    // hold 3. That gap is what gives the run scene the thrown card back.
    EXPECT_EQ(SaveKeys::CardDBs.Load(), players);
    EXPECT_EQ(SaveKeys::OpponentCardDBs.Load(), opponents);

    // Back to the run through the panel's button: the run scene reads the records as they were
    FailedPanel()->transform().Find("GoRunButton")->gameObject().GetComponent<Button>()->Press();
    host.Step(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "GameScene");
    ASSERT_TRUE(GameManager::Instance());
    EXPECT_EQ(GameManager::Instance()->cardManager->cardDBs[0].currentCardAmount[0], 3);
}

// The opponent's four cards: levels 0, 1 and 2 of character 3, then a level-0 card of character 0
class AgreedTradeTest : public TradeTableTest {
protected:
    // The counts must be set before OpenEmptyTable, which saves them on its way. Character 3
    // starts at 0, 0, 5 and 1, so the credit is tested both on empty levels and on one already
    // held, with level 3 as the one that must not move.
    void SetUpTable() {
        opponents[3].currentCardAmount = {0, 0, 5, 1};
        OpenEmptyTable();
        PutEnemyCard(3, 0);
        PutEnemyCard(3, 1);
        PutEnemyCard(3, 2);
        PutEnemyCard(0, 0);
    }
    // One card each at levels 0 to 2 turns {0, 0, 5, 1} into {1, 1, 6, 1}; a second credit would
    // give {2, 2, 7, 1}. The player's own records must stay as they were, since no card of the
    // player's was thrown.
    void ExpectCreditedOnce() {
        auto saved = SaveKeys::OpponentCardDBs.Load();
        EXPECT_EQ(saved[3].currentCardAmount, (std::vector<int>{1, 1, 6, 1}));
        EXPECT_EQ(saved[0].currentCardAmount, (std::vector<int>{1, 0, 0, 0}));
        EXPECT_EQ(saved[1], opponents[1]);
        EXPECT_EQ(saved, trade->cardManager->opponentCardDBs);
        EXPECT_EQ(SaveKeys::CardDBs.Load(), players);
    }
};

TEST_F(AgreedTradeTest, DealAgainstAStandingDealEndsAtTheButtonResetAndCreditsEachCardOnce) {
    SetUpTable();
    trade->enemyState = State::Deal;
    trade->Deal(PlayerButton("Deal"));
    EXPECT_EQ(log.Count("End"), 1);
    // Deal logs the end at once but starts it about a second later, when the pushed button resets:
    // not yet at 0.9 s, done by 1.1 s.
    host.Advance(0.9);
    EXPECT_FALSE(trade->endOfTradeStarted()) << "the trade ends when the push animation resets";
    host.Advance(0.2);
    EXPECT_TRUE(trade->endOfTradeStarted());
    EXPECT_EQ(enemy->costPercent, 0) << "the opponent took no turn";

    ASSERT_TRUE(host.RunUntil([&] { return trade->EndingUI->activeSelf(); }, 600));
    ExpectCreditedOnce();
    // Half a turn, ending exactly there
    const glm::vec3 turned = trade->Table->transform().eulerAngles();
    // The tolerance is far below one frame's worth of rotation, so a turn that overshoots and
    // isn't set to its final angle fails here.
    EXPECT_NEAR(turned.y, 180.0f, 1e-4f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-4f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-4f);

    // The result lists the received cards in the order the opponent threw them
    std::vector<std::string> shown;
    auto content = trade->EndingUI->transform().Find("Content");
    for (Transform* picture : content->children())
        shown.push_back(picture->gameObject().GetComponent<RawImage>()->texture->name);
    EXPECT_EQ(shown, (std::vector<std::string>{"card/o3/0", "card/o3/1", "card/o3/2", "card/o0/0"}));
}

TEST_F(AgreedTradeTest, BothTheOpponentsDealAndALaterButtonResetFindingBothAtDealEndTheTradeOnce) {
    SetUpTable();
    trade->playerState = State::Deal;
    enemy->StartCoroutine(enemy->PlayDeal());
    host.Advance(0.5);
    // A second push whose reset falls after the opponent's Deal has started the end
    trade->animationManager->PlayerButtonPush(PlayerButton("Deal"));
    // This brings the clock to 1.2 s. The push came at 0.5 s and resets about a second after that,
    // near 1.5 s, so the end seen here was started by the opponent's Deal.
    host.Advance(0.7);
    ASSERT_TRUE(trade->endOfTradeStarted());
    EXPECT_EQ(log.Count("End"), 1);
    ASSERT_TRUE(host.RunUntil([&] { return trade->EndingUI->activeSelf(); }, 600));
    // Runs well past the late reset, giving a second end the time to credit the cards again before
    // the records are checked.
    host.Advance(2.0);
    ExpectCreditedOnce();
}

TEST_F(AgreedTradeTest, NothingThePlayerDoesDuringTheEndChangesWhatIsSaved) {
    players[5].currentCardAmount = {2, 0, 0, 0};
    SetUpTable();
    trade->playerState = State::Deal;
    trade->enemyState = State::Deal;
    trade->StartCoroutine(trade->EndOfTrade());
    // The opponent's turn would have ended by now; the table stays closed all the same
    trade->EndTurn();
    // Lets a frame pass after EndTurn, so that a table wrongly reopened by it would accept the tap
    // and the Nego below.
    host.Step();
    auto tray = Tray(0);
    tray->Contents->transform().GetChild(0).gameObject().GetComponent<Button>()->Press();
    trade->Nego(PlayerButton("Nego"));
    EXPECT_EQ(trade->cardManager->cardDBs[5].currentCardAmount[0], 2);
    EXPECT_TRUE(trade->PlayerTradingCard.empty());
    ASSERT_TRUE(host.RunUntil([&] { return trade->EndingUI->activeSelf(); }, 600));
    EXPECT_EQ(SaveKeys::CardDBs.Load(), players);
}

TEST_F(TradeTableTest, ActionsWhileTheOpponentActsChangeNothingButAreLogged) {
    players[0].currentCardAmount = {2, 0, 0, 0};
    Open();
    ASSERT_TRUE(trade->isPlayingAnim) << "the opening turn holds the table";
    auto arm = trade->animationManager->PlayerArm;
    trade->Deny(PlayerButton("Deny"));
    trade->Nego(PlayerButton("Nego"));
    trade->Deal(PlayerButton("Deal"));
    Tray(0)->Contents->transform().GetChild(0).gameObject().GetComponent<Button>()->Press();
    // Tries to switch to the epic tray. While the table is busy, tray 0 must stay up, tray 3
    // hidden, and the scam button must keep pointing at tray 0.
    trade->tradeUIManager->Epic();

    EXPECT_EQ(trade->playerState, State::Default);
    for (const char* parameter : {"isDeny", "isNego", "isDeal"}) EXPECT_FALSE(arm->GetBool(parameter)) << parameter;
    for (const char* line : {"Deny", "Nego", "Deal"}) EXPECT_EQ(log.Count(line), 1) << line;
    EXPECT_EQ(trade->cardManager->cardDBs[0].currentCardAmount[0], 2);
    EXPECT_TRUE(trade->PlayerTradingCard.empty());
    EXPECT_TRUE(Tray(0)->gameObject().activeSelf());
    EXPECT_FALSE(Tray(3)->gameObject().activeSelf());
    auto scam = Find("ScamButton")->GetComponent<TradingScam>();
    EXPECT_EQ(scam->scroll, Ref<GameObject>(Tray(0)->gameObject()));
    // Longer than the 1.6 s within which an accepted refusal brings up the failed panel, so a Deny
    // that slipped through would show by now.
    host.Advance(2.0);
    EXPECT_FALSE(FailedPanel()->activeSelf());
}

// [SECTION] The player's scam card

TEST_F(TradeTableTest, ScamCardByStageRaisesTheOfferWithoutCostingACard) {
    struct Case {
        int stageNum;
        bool valuedByCharacterOne;   // from stage 10 on; before, by the character drawn
    } cases[] = {{0, false}, {1, false}, {5, false}, {12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stageNum));
        // Each stage gets a freshly loaded table, because a table that has already seen a scam
        // card ignores the next one.
        OpenEmptyTable(c.stageNum);
        // The character the card will show: always 0 on the first trades, else the next draw
        auto copy = Random::Engine();
        const int drawn = c.stageNum <= 1 ? 0 : Random::Range(0, 4);
        // Puts the generator back to where it was before the peek, so SpawnScamCard draws the same
        // number as `drawn`; without this it would take the following one.
        Random::Engine() = copy;

        auto button = Find("ScamButton");
        Tray(0)->SpawnScamCard(button);
        ASSERT_EQ(trade->PlayerTradingCard.size(), 1u);
        const TradingCard& card = trade->PlayerTradingCard[0];
        // The fixture prices opponent j's top card at 8 + j. With 3 drawn, stage 5 gives 8 + 3 =
        // 11, while stage 12 gives 8 + 1 = 9 whatever face the card shows.
        const int cost = 8 + (c.valuedByCharacterOne ? 1 : drawn);
        // The record names character 1 at level 3 at every stage; the drawn character shows in the
        // face and, before stage 10, in the cost.
        EXPECT_EQ(card, TradingCard(true, 1, 3, cost));
        EXPECT_EQ(trade->PlayerCost, cost);
        EXPECT_FALSE(button->activeSelf());
        EXPECT_TRUE(trade->isPlayerScam);
        EXPECT_EQ(FaceOf(*trade->thrownScamCard), "card/o" + std::to_string(drawn) + "/2");
        // Before stage 10 the frame is always "frame/2". At stage 12 it follows the draw: 3 gives
        // "frame/3", and 0 leaves the frame switched off, which FrameOf reports as "".
        const std::string frame = !c.valuedByCharacterOne ? "frame/2" : drawn >= 1 ? "frame/" + std::to_string(drawn) : "";
        EXPECT_EQ(FrameOf(*trade->thrownScamCard), frame);
        EXPECT_EQ(trade->cardManager->cardDBs, players);
        EXPECT_EQ(trade->cardManager->opponentCardDBs, opponents);
        EXPECT_TRUE(trade->isPlayingAnim) << "the opponent answers";
    }
}

TEST_F(TradeTableTest, ScamCompletionIsIgnoredWhenItCannotBeThrown) {
    struct Case {
        const char* what;
        bool busy, alreadyScammed, bothDeal;
    } cases[] = {
        {"while the opponent acts", true, false, false},
        {"after a scam card", false, true, false},
        {"while both stand at Deal", false, false, true},
    };
    // Each case sets up a single obstacle and leaves the other two clear, so a missing check can't
    // hide behind another. The button must stay visible too, as an accepted throw hides it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenEmptyTable();
        trade->isPlayingAnim = c.busy;
        trade->isPlayerScam = c.alreadyScammed;
        if (c.bothDeal) trade->playerState = trade->enemyState = State::Deal;
        auto button = Find("ScamButton");
        Tray(0)->SpawnScamCard(button);
        EXPECT_TRUE(trade->PlayerTradingCard.empty());
        EXPECT_EQ(trade->PlayerCost, 0);
        EXPECT_TRUE(button->activeSelf());
    }
}

TEST_F(TradeTableTest, TheEndOfAnAgreedTradeShowsTheScamCardsUpAndGivesThemToNoOne) {
    OpenEmptyTable();
    PutEnemyCard(2, 1);
    Tray(0)->SpawnScamCard(Find("ScamButton"));
    UntilFree();
    // The opponent's scam card, as its scam throw leaves it
    trade->isEnemyScam = true;
    auto enemyScam = Instantiate(enemy->ScamCard, &trade->Table->transform());
    enemyScam->transform().SetPosition({1.0f, -25.9f, 5.0f});
    trade->EnemyScamCard = enemyScam;
    host.Advance(0.5);   // both cards come to rest on the table

    trade->playerState = trade->enemyState = State::Deal;
    trade->StartCoroutine(trade->EndOfTrade());
    int angry = 0;
    ASSERT_TRUE(host.RunUntil(
        [&] {
            // The emoji may be gone again by the time the result appears, so it is sampled while
            // the end plays instead of being checked afterwards.
            angry += enemy->AngryEmoji[0]->activeSelf();
            return trade->EndingUI->activeSelf();
        },
        1200));
    EXPECT_GT(angry, 0) << "the opponent frowns at the player's scam card";
    EXPECT_EQ(log.Errors(), 0) << "both flips end after half a turn";
    // Shown up, then pushed off: neither rests on the table any more
    for (auto* card : {&trade->thrownScamCard, &trade->EnemyScamCard}) {
        // Without a parent the card no longer moves with the table, and a non-kinematic body is
        // again driven by physics.
        EXPECT_EQ((*card)->transform().parent(), nullptr);
        EXPECT_FALSE((*card)->GetComponent<Rigidbody>()->isKinematic());
    }
    auto saved = SaveKeys::OpponentCardDBs.Load();
    EXPECT_EQ(saved[2].currentCardAmount, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(saved[0], opponents[0]);
    // The player's scam card is recorded as character 1, level 3, so crediting it by mistake would
    // show up in this entry.
    EXPECT_EQ(saved[1], opponents[1]);
    EXPECT_EQ(SaveKeys::CardDBs.Load(), players);
}

// The end must look for the card itself and not rely on the flag: here the flag is set while
// EnemyScamCard is empty, and the trade still has to finish and save.
TEST_F(TradeTableTest, TheOpponentsScamStepIsSkippedWhenNoScamCardWasThrown) {
    OpenEmptyTable();
    PutEnemyCard(1, 0);
    trade->isEnemyScam = true;   // the class default: set, with no card behind it
    trade->playerState = trade->enemyState = State::Deal;
    trade->StartCoroutine(trade->EndOfTrade());
    ASSERT_TRUE(host.RunUntil([&] { return trade->EndingUI->activeSelf(); }, 600));
    EXPECT_EQ(SaveKeys::OpponentCardDBs.Load()[1].currentCardAmount[0], 1);
}

// [SECTION] Flipping a card

TEST_F(TradeTableTest, AThrownCardRestsFaceUpAndItsFlipEndsAfterHalfATurn) {
    players[0].currentCardAmount = {1, 0, 0, 0};
    OpenEmptyTable();
    Tray(0)->Contents->transform().GetChild(0).gameObject().GetComponent<Button>()->Press();
    ASSERT_EQ(trade->PlayerTradingCard.size(), 1u);
    Ref<GameObject> card;
    for (Transform* child : trade->Table->transform().children())
        if (child->gameObject().name == "TradeCard") card = Ref<GameObject>(child->gameObject());
    ASSERT_TRUE(card);
    // Tilt and height are read once the body sleeps; during the flight both are still changing.
    ASSERT_TRUE(host.RunUntil([&] { return card->GetComponent<Rigidbody>()->IsSleeping(); }, 300));
    EXPECT_NEAR(card->transform().eulerAngles().x, TableCard::kRestTiltX, 1e-3f);
    EXPECT_NEAR(card->transform().position().y, -26.0f, 0.05f) << "it lies on the table";

    bool done = false;
    // The lambda is kept in a named variable because its coroutine reaches the captures through
    // the lambda object, which must live until the flip is done.
    auto flip = [&]() -> Routine {
        co_await trade->MoveAndRotateCard(card, {0, -23.55f, 4}, 0.3f, 180);
        done = true;
    };
    trade->StartCoroutine(flip());
    ASSERT_TRUE(host.RunUntil([&] { return done; }, 600));
    // Turned over: the face that looked up now looks down, the card's forward axis points up
    EXPECT_NEAR(card->transform().eulerAngles().x, 270.0f, 1e-3f);
    EXPECT_NEAR(card->transform().forward().y, 1.0f, 1e-4f);
    EXPECT_LT(glm::distance(card->transform().position(), glm::vec3(0, -23.55f, 4)), 0.5f);
    EXPECT_EQ(log.Errors(), 0);
}

// The flip watches the card's X angle to know when to stop. This card's X angle stays put, so the
// limit of one full turn has to end the flip, log it once and let the trade go on to save the
// received card.
TEST_F(TradeTableTest, AFlipThatNeverPassesTheMarkStopsAfterOneTurnAndTheTradeStillSaves) {
    OpenEmptyTable();
    PutEnemyCard(1, 2);
    // Standing upright along the turn's axis: its X angle never moves
    trade->isEnemyScam = true;
    auto upright = Instantiate(enemy->ScamCard);
    upright->transform().SetPosition({0.0f, -14.21f, -5.83f});
    upright->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    trade->EnemyScamCard = upright;
    trade->playerState = trade->enemyState = State::Deal;
    trade->StartCoroutine(trade->EndOfTrade());
    ASSERT_TRUE(host.RunUntil([&] { return trade->EndingUI->activeSelf(); }, 1200));
    EXPECT_EQ(log.Count("turned a full circle"), 1);
    EXPECT_EQ(SaveKeys::OpponentCardDBs.Load()[1].currentCardAmount[2], 1);
}
