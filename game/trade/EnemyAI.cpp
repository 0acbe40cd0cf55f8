/*
 * Plays the opponent's turn as nested coroutines. Idle compares the two offers and awaits one
 * branch, which answers with a card, a negotiation, a refusal or a deal, and then ends the turn.
 * The branches act on the shared trade manager, setting enemyState and adding cards and costs, and
 * press buttons through AnimManager. Code that uses the manager after a wait tests the reference
 * again, since the object may be gone when the coroutine resumes.
 */
#include "game/trade/EnemyAI.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/time/Random.h"
#include "game/trade/AnimManager.h"
#include "game/trade/TableCard.h"
#include "game/trade/TradeManager.h"
#include "game/trade/UIManager.h"

namespace velmoro {

namespace {

// A table with this many cards is more than the opponent will look at: it refuses
constexpr size_t kMostCardsOnTable = 15;

// An index outside the list gives null, which TableCard::SetFrame shows as no frame at all.
TexturePtr FramePicture(const CardManager& cards, int i) {
    return i >= 0 && i < static_cast<int>(cards.frameTexture.size()) ? cards.frameTexture[i] : nullptr;
}

} // namespace

// With r uniform over 0..19, half the throws are level 0, a quarter level 1 and 15 percent plain
// level 2. The last tenth depends on b: r = 19 with b = 1 is the scam while isEnemyScam is false,
// and the epic level-2 card once it is true.
EnemyCardDraw DrawEnemyCard(int r, int b, bool isEnemyScam) {
    if (r <= 9) return {0, -1, false, false};
    if (r <= 14) return {1, 1, false, false};
    if (r <= 17) return {2, 2, false, false};
    if (b == 1 && !isEnemyScam) return {0, 3, true, false};
    return {2, 3, false, true};
}

// A short list gives an empty reference, which AnimManager::Push accepts. Only the upper end is
// checked, so i must not be negative.
Ref<Animator> EnemyAI::Button(int i) const {
    return i < static_cast<int>(EnemyButtons.size()) ? EnemyButtons[i] : Ref<Animator>();
}

void EnemyAI::ShowTradeFailed() const {
    auto ui = trade::UIManager::Instance();
    if (ui && ui->tradeEndingUI)
        ui->tradeEndingUI->SetActive(true);
    else
        Log::Error("trade: no trade-failed panel to show (trade UIManager.tradeEndingUI)");
}

// [SECTION] The turn

Routine EnemyAI::Idle() {
    if (!tradeManager) co_return;
    tradeManager->isPlayingAnim = true;
    co_await WaitForSecondsRealtime{1.0f};
    if (!tradeManager) co_return;
    TradeManager& trade = *tradeManager;
    // Positive means the opponent offers more. Costs of 7 against the player's 5 give 2 and lead
    // to RandomActionChoose, 5 against 7 give -2 and favour the player, and 10 against 5 give 5
    // and lead to BePatient.
    costPercent = trade.EnemyCost - trade.PlayerCost;
    // The order of these tests matters: a crowded table is refused whatever the balance, and two
    // empty offers must be caught before the balance tests, where a difference of 0 would count as
    // a fair trade.
    if (trade.PlayerTradingCard.size() + trade.OpponentTradingCard.size() >= kMostCardsOnTable)
        co_await PlayDeny();
    else if (trade.PlayerCost == 0 && trade.EnemyCost == 0)
        co_await SpawnCard();
    else if (costPercent < 0)
        co_await DecideActionForPlayerAdvantage();
    else if (costPercent <= 4)
        co_await RandomActionChoose();
    else
        co_await BePatient();
    if (tradeManager) tradeManager->EndTurn();
    co_await NextFrame{};
}

Routine EnemyAI::DecideActionForPlayerAdvantage() {
    // The smile is awaited, so the card or the deal comes after it. A balance of -3 to -1 goes
    // without it.
    if (costPercent <= -4) co_await ShowEmojis(SmileEmoji, 0.2f);
    if (!tradeManager) co_return;
    if (tradeManager->playerState == TradeManager::TradeState::Negotiate) {
        co_await SpawnCard();
        if (!tradeManager) co_return;
        tradeManager->enemyState = TradeManager::TradeState::Default;
        tradeManager->EndTurn();
    } else {
        co_await PlayDeal();
    }
}

Routine EnemyAI::RandomActionChoose() {
    if (!tradeManager) co_return;
    switch (tradeManager->playerState) {
    case TradeManager::TradeState::Default:
        // The upper bound is exclusive, so 0 to 7 out of 0 to 9 accept: a deal four times in five,
        // otherwise another card.
        if (Random::Range(0, 10) < 8)
            co_await PlayDeal();
        else
            co_await SpawnCard();
        break;
    case TradeManager::TradeState::Negotiate:
        co_await SpawnCard();
        if (tradeManager) tradeManager->EndTurn();
        break;
    default:
        co_await PlayDeal();
        break;
    }
}

Routine EnemyAI::BePatient() {
    co_await ShowEmojis(AngryEmoji, 0.2f);
    // Counting from 0, the opponent negotiates four times. After that the draws 0 to 8 refuse and
    // only 9 deals, so it walks away nine times in ten. The count carries over between turns until
    // PlayDeal resets it.
    if (endureCount <= 3) {
        ++endureCount;
        co_await PlayNego();
    } else if (Random::Range(0, 10) <= 8) {
        co_await PlayDeny();
    } else {
        co_await PlayDeal();
    }
}

Routine EnemyAI::SpawnCard() {
    co_await WaitForSecondsRealtime{1.0f};
    if (!tradeManager || !tradeManager->cardManager) co_return;
    TradeManager& trade = *tradeManager;
    const CardManager& cards = *trade.cardManager;
    trade.enemyState = TradeManager::TradeState::Default;

    const int count = static_cast<int>(cards.opponentCardDBs.size());
    int c = Random::Range(0, count);
    const int r = Random::Range(0, 20);
    int b = 0;
    if (r >= 18) {
        b = Random::Range(0, 2);
        // The rare draws pick the character again from the first three records only, replacing the
        // c drawn above.
        c = Random::Range(0, 3);
    }
    // Content with fewer opponent characters than the top draw assumes is reported at start;
    // here it only must not read past the records
    if (c >= count) c = count - 1;
    if (c < 0) co_return;
    const EnemyCardDraw draw = DrawEnemyCard(r, b, trade.isEnemyScam);
    Transform* table = trade.Table ? &trade.Table->transform() : nullptr;

    if (draw.scam) {
        // While this flag stands, DrawEnemyCard answers the same draws with the epic card, so no
        // second scam is thrown.
        trade.isEnemyScam = true;
        auto card = Instantiate(ScamCard, table);
        if (!card) co_return;
        // The face is the same whatever c is, but the cost comes from the drawn character's power
        // entry 3. The card is kept in EnemyScamCard and not in OpponentTradingCard, so it does
        // not count toward kMostCardsOnTable.
        TableCard::SetFace(*card, cards.specialGirlTextures[0].levelCardTexs[2]);
        trade.SetEnemyCost(trade.EnemyCost + cards.opponentCardDBs[c].currentCardPower[3]);
        TableCard::SetFrame(*card, FramePicture(cards, 3));
        trade.EnemyScamCard = card;
        TableCard::Throw(*card, ThrowPoint, GroundPoint, 5.0f);
        co_await WaitForSecondsRealtime{1.0f};
        co_return;
    }

    auto card = Instantiate(Card, table);
    if (!card) co_return;
    const int g = draw.level;
    // c was limited by opponentCardDBs alone, so specialGirlTextures must have a matching entry
    // for each record, with pictures for levels 0 to 2.
    TableCard::SetFace(*card, cards.specialGirlTextures[c].levelCardTexs[g]);
    TradingCard thrown(true, c, g, cards.opponentCardDBs[c].currentCardPower[g]);
    // The record and the card object are added with no wait in between, so other coroutines do not
    // see one without the other.
    trade.OpponentTradingCard.push_back(thrown);
    trade.SetEnemyCost(trade.EnemyCost + thrown.cost);
    trade.EnemyCards.push_back(card);
    // A level-0 draw skips the call, because passing -1 through FramePicture would switch the
    // template's frame off instead of leaving it alone.
    if (draw.frame >= 0) TableCard::SetFrame(*card, FramePicture(cards, draw.frame));
    TableCard::Throw(*card, ThrowPoint, GroundPoint, 5.0f);
    co_await NextFrame{};
    co_await WaitForSecondsRealtime{1.0f};
}

// [SECTION] The opponent's buttons

Routine EnemyAI::PlayNego() {
    Log::Info("Nego");
    if (tradeManager) tradeManager->enemyState = TradeManager::TradeState::Negotiate;
    if (animationManager) animationManager->EnemyButtonPush(Button(1));
    co_await WaitForSecondsRealtime{1.0f};
}

Routine EnemyAI::PlayDeny() {
    Log::Info("Deny");
    if (tradeManager) {
        // The refusal is recorded and the trade closed before the button moves; the failure panel
        // follows only after the one-second wait.
        tradeManager->enemyState = TradeManager::TradeState::Deny;
        tradeManager->CloseTrade();
    }
    if (animationManager) animationManager->EnemyButtonPush(Button(0));
    co_await WaitForSecondsRealtime{1.0f};
    ShowTradeFailed();
}

Routine EnemyAI::PlayDeal() {
    Log::Info("Deal");
    if (animationManager) animationManager->EnemyButtonPush(Button(2));
    co_await WaitForSecondsRealtime{1.0f};
    if (tradeManager) {
        // The declaration comes after the wait, unlike in PlayNego and PlayDeny, so the state
        // stays unchanged while the press plays. EndOfTrade is started on the trade manager and
        // not awaited, which lets this turn finish independently.
        tradeManager->enemyState = TradeManager::TradeState::Deal;
        if (tradeManager->playerState == TradeManager::TradeState::Deal) {
            tradeManager->StartCoroutine(tradeManager->EndOfTrade());
            Log::Info("End");
        }
    }
    endureCount = 0;
}

// The list is taken by value, so the coroutine holds its own copy across the waits. A null frame
// still costs its wait: three frames at 0.2 seconds take 0.6 seconds in all.
Routine EnemyAI::ShowEmojis(std::vector<Ref<GameObject>> emojis, float displayTime) {
    for (auto& frame : emojis) {
        if (frame) frame->SetActive(true);
        co_await WaitForSecondsRealtime{displayTime};
    }
    for (auto& frame : emojis)
        if (frame) frame->SetActive(false);
}

void EnemyAI::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["costPercent"] = costPercent;
    fields["endureCount"] = endureCount;
    fields["isScamUsed"] = isScamUsed;
}

} // namespace velmoro
