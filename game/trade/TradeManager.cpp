#include "game/art/ArtNames.h"
#include "game/core/Feel.h"
#include "game/trade/TradeManager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/sdk/MessagingSdk.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "game/core/SaveKeys.h"
#include "game/trade/AnimManager.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/TableCard.h"
#include "game/trade/UIManager.h"
#include "game/trade/ValueSlider.h"

namespace velmoro {

namespace {

// Where the end of a trade shows the scam cards up: the player's over the far side of the turned
// table, the opponent's close to the camera
constexpr glm::vec3 kPlayerScamShowPoint{0.0f, -23.55f, 4.0f};
constexpr glm::vec3 kEnemyScamShowPoint{0.0f, -14.21f, -5.83f};
constexpr float kShowMoveSpeed = 0.3f;
constexpr float kShowFlipSpeed = 180.0f;
constexpr float kArrivedDistance = 0.5f;

TexturePtr FramePicture(const CardManager& cards, int i) {
    return i >= 0 && i < static_cast<int>(cards.frameTexture.size()) ? cards.frameTexture[i] : nullptr;
}

} // namespace

bool CheckTradeContent(size_t opponentRecords, size_t opponentPictures, size_t framePictures) {
    bool ok = true;
    if (opponentPictures > framePictures) {
        Log::Error("trade: " + std::to_string(opponentPictures) + " opponent characters but only " +
                   std::to_string(framePictures) +
                   " frame pictures; a scam card from stage 10 on would wear a frame that does not exist");
        ok = false;
    }
    if (opponentRecords < 3) {
        Log::Error("trade: the opponent's top-frame card is drawn from 3 opponent characters; content has " +
                   std::to_string(opponentRecords));
        ok = false;
    }
    if (opponentRecords != opponentPictures) {
        Log::Error("trade: " + std::to_string(opponentRecords) + " opponent records but " +
                   std::to_string(opponentPictures) + " opponent pictures");
        ok = false;
    }
    return ok;
}

const char* ToString(TradeManager::TradeState state) {
    switch (state) {
    case TradeManager::TradeState::Default: return "Default";
    case TradeManager::TradeState::Deny: return "Deny";
    case TradeManager::TradeState::Negotiate: return "Negotiate";
    case TradeManager::TradeState::Deal: return "Deal";
    }
    return "?";
}

void TradeManager::SetPlayerCost(int32_t value) {
    PlayerCost = value;
    if (valueSlider) valueSlider->UpdateSliderValue();
}

void TradeManager::SetEnemyCost(int32_t value) {
    EnemyCost = value;
    if (valueSlider) valueSlider->UpdateSliderValue();
}

void TradeManager::CloseTrade() {
    tradeOver_ = true;
    isPlayingAnim = true;
}

// [SECTION] Set-up

void TradeManager::Awake() {
    Application::SetTargetFrameRate(60);
    if (!RegisterInstance()) return;

    cardManager = GetComponent<CardManager>();
    if (cardManager) {
        CardManager& cards = *cardManager;
        if (SaveKeys::CardDBs.Exists()) {
            cards.cardDBs = LoadCardDBs(cards.cardDBs);
            cards.opponentCardDBs = LoadOpponentCardDBs(cards.opponentCardDBs);
        } else {
            SaveStore::Group together;
            SaveKeys::CardDBs.Save(cards.cardDBs);
            SaveKeys::OpponentCardDBs.Save(cards.opponentCardDBs);
        }
        CheckTradeContent(cards.opponentCardDBs.size(), cards.specialGirlTextures.size(), cards.frameTexture.size());
    } else {
        Log::Error("trade: no CardManager on \"" + gameObject().name + "\"");
    }

    isTradeUI = 1;
    SaveKeys::IsTradeUI.Save(1);
    // The run scene has always written it before any way into the trade
    StageNum = SaveKeys::StageNum.Load();
}

void TradeManager::Start() {
    if (!IsInstance()) return;   // a copy only waits for its object to go
    isPlayingAnim = true;
    OpponentTradingCard.clear();
    EnemyCards.clear();
    if (enemy) enemy->StartCoroutine(enemy->Idle());
}

// [SECTION] The player's actions

void TradeManager::Deny(Ref<Animator> deny) {
    if (!isPlayingAnim) {
        playerState = TradeState::Deny;
        Feel::PlaySound(art::kSoundDeny);
        CloseTrade();
        if (animationManager) animationManager->PlayerButtonPush(deny);
        StartCoroutine(StartDeny());
    }
    isPlayingAnim = true;
    Log::Info("Deny");
}

void TradeManager::Nego(Ref<Animator> nego) {
    if (!isPlayingAnim) {
        isPlayingAnim = true;
        playerState = TradeState::Negotiate;
        if (animationManager) animationManager->PlayerButtonPush(nego);
        if (enemy) enemy->StartCoroutine(enemy->Idle());
    }
    isPlayingAnim = true;
    Log::Info("Nego");
}

void TradeManager::Deal(Ref<Animator> deal) {
    if (!isPlayingAnim) {
        isPlayingAnim = true;
        playerState = TradeState::Deal;
        Feel::PlaySound(art::kSoundDeal);
        if (animationManager) animationManager->PlayerButtonPush(deal);
        if (enemyState == TradeState::Deal)
            Log::Info("End");   // the push animation's reset ends the trade
        else if (enemy)
            enemy->StartCoroutine(enemy->Idle());
    }
    isPlayingAnim = true;
    Log::Info("Deal");
}

Routine TradeManager::StartDeny() {
    co_await WaitForSecondsRealtime{1.5f};
    auto ui = trade::UIManager::Instance();
    if (ui && ui->tradeEndingUI)
        ui->tradeEndingUI->SetActive(true);
    else
        Log::Error("trade: no trade-failed panel to show (trade UIManager.tradeEndingUI)");
}

void TradeManager::ThrowScam() {
    // The scam card is valued by opponent characters 0 and 1 (content is checked at start)
    if (!cardManager || cardManager->opponentCardDBs.size() < 2 || cardManager->specialGirlTextures.empty()) {
        Log::Error("trade: no opponent characters to make a scam card of");
        return;
    }
    isPlayingAnim = true;
    auto card = Instantiate(ScamCard);
    if (!card) return;
    thrownScamCard = card;
    int32_t cost = 0;
    ChooseScamCard(*card, cost);
    PlayerTradingCard.emplace_back(true, 1, 3, cost);
    SetPlayerCost(PlayerCost + cost);
    TableCard::Throw(*card, ThrowPoint, GroundPoint, 5.0f);
    if (Table) card->transform().SetParent(&Table->transform(), true);
    if (enemy) enemy->StartCoroutine(enemy->Idle());
}

// Picture, value and frame of the player's scam card by stage: the first trade always shows
// opponent character 0; later ones a random character, valued by its top card until stage 9 and
// by character 1's from stage 10 on, when the frame follows the character drawn
void TradeManager::ChooseScamCard(GameObject& card, int32_t& cost) {
    const CardManager& cards = *cardManager;
    const int count = static_cast<int>(cards.specialGirlTextures.size());
    int c = 0;
    TexturePtr frame;
    bool setFrame = true;
    if (StageNum <= 1) {
        cost = cards.opponentCardDBs[0].currentCardPower[3];
        frame = FramePicture(cards, 2);
    } else if (StageNum <= 9) {
        c = Random::Range(0, count);
        cost = cards.opponentCardDBs[c].currentCardPower[3];
        frame = FramePicture(cards, 2);
    } else {
        c = Random::Range(0, count);
        cost = cards.opponentCardDBs[1].currentCardPower[3];
        frame = FramePicture(cards, c);
        setFrame = c >= 1 && frame;
    }
    TableCard::SetFace(card, cards.specialGirlTextures[c].levelCardTexs[2]);
    if (setFrame) TableCard::SetFrame(card, frame);
}

// [SECTION] The end of the trade

Routine TradeManager::EndOfTrade() {
    if (endOfTradeStarted_) co_return;
    endOfTradeStarted_ = true;
    CloseTrade();
    Analytics::Log("trade_end", {{"outcome", "deal"}, {"playerOffer", PlayerCost}, {"enemyOffer", EnemyCost},
                                 {"scam", isPlayerScam}});

    // 1. Half a turn of the table, half a turn per second, ending exactly at 180 degrees
    while (Table && Table->transform().eulerAngles().y <= 180.0f) {
        Table->transform().Rotate({0.0f, 180.0f * Time::deltaTime(), 0.0f});
        co_await FixedStep{};
    }
    if (Table) Table->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});

    // 2. The player's scam card is shown up, the opponent is angry, and it goes back to the player
    if (isPlayerScam && thrownScamCard) {
        co_await MoveAndRotateCard(thrownScamCard, kPlayerScamShowPoint, kShowMoveSpeed, kShowFlipSpeed);
        co_await WaitForSecondsRealtime{1.0f};
        if (enemy) co_await enemy->ShowEmojis(enemy->AngryEmoji, 0.2f);
        if (thrownScamCard && ThrowPoint)
            ApplyPhysicsToCard(thrownScamCard,
                               (ThrowPoint->transform().position() - thrownScamCard->transform().position()) * 0.5f,
                               false);
        co_await WaitForSecondsRealtime{1.0f};
    }

    // 3. The opponent's scam card is shown up and knocked off the table; the player never gets it
    if (isEnemyScam && EnemyScamCard) {
        co_await MoveAndRotateCard(EnemyScamCard, kEnemyScamShowPoint, kShowMoveSpeed, kShowFlipSpeed);
        co_await WaitForSecondsRealtime{1.0f};
        if (EnemyScamCard) ApplyPhysicsToCard(EnemyScamCard, {10.0f, 10.0f, 10.0f}, false);
        co_await WaitForSecondsRealtime{2.0f};
    }

    // 4. The opponent's cards slide to the player and are credited at their levels
    if (cardManager) {
        const glm::vec3 slide = ThrowPoint && GroundPoint
                                    ? ThrowPoint->transform().position() - GroundPoint->transform().position()
                                    : glm::vec3(0.0f);
        for (size_t i = 0; i < EnemyCards.size() && i < OpponentTradingCard.size(); ++i) {
            if (EnemyCards[i])
                if (auto body = EnemyCards[i]->GetComponent<Rigidbody>()) body->AddForce(slide, ForceMode::VelocityChange);
            const TradingCard& card = OpponentTradingCard[i];
            std::vector<int>& amounts = card.isSpecial ? cardManager->opponentCardDBs[card.id].currentCardAmount
                                                       : cardManager->cardDBs[card.id].currentCardAmount;
            amounts[card.star] += 1;
        }

        // 5. The player's cards left their counts when thrown; this makes losses and gains permanent,
        // both sides at once
        SaveStore::Group together;
        SaveKeys::CardDBs.Save(cardManager->cardDBs);
        SaveKeys::OpponentCardDBs.Save(cardManager->opponentCardDBs);
    }

    // 6. The result
    co_await WaitForSecondsRealtime{1.0f};
    if (EndingUI) EndingUI->SetActive(true);
}

Routine TradeManager::MoveAndRotateCard(Ref<GameObject> card, glm::vec3 targetPosition, float moveSpeed,
                                        float rotateSpeed) {
    if (!card) co_return;
    card->transform().SetParent(nullptr, true);
    if (auto body = card->GetComponent<Rigidbody>()) body->SetKinematic(true);

    const float m = std::clamp(moveSpeed, 0.0f, 1.0f);
    if (m <= 0.0f) {
        Log::Error("trade: card \"" + card->name + "\" moves at speed 0; put at its target at once");
        card->transform().SetPosition(targetPosition);
    }
    while (glm::distance(card->transform().position(), targetPosition) > kArrivedDistance) {
        const glm::vec3 p = card->transform().position();
        card->transform().SetPosition(p + m * (targetPosition - p));
        co_await FixedStep{};
        if (!card) co_return;
    }

    // The flip ends when the X angle wraps from above 270 to 270 or less. A card whose forward axis
    // lies along world Z never changes its X angle under this turn, so the flip is capped at one turn
    float turned = 0.0f;
    while (true) {
        co_await FixedStep{};
        if (!card) co_return;
        Transform& t = card->transform();
        const float before = t.eulerAngles().x;
        const float step = rotateSpeed * Time::deltaTime();
        t.Rotate({0.0f, 0.0f, -step}, Space::World);
        turned += std::fabs(step);
        if (before > 270.0f && t.eulerAngles().x <= 270.0f) break;
        if (turned >= 360.0f || step == 0.0f) {
            Log::Error("trade: card \"" + card->name + "\" turned a full circle without its X angle passing 270 "
                       "degrees; the flip stops here");
            break;
        }
    }
}

void TradeManager::ApplyPhysicsToCard(Ref<GameObject> card, glm::vec3 force, bool isKinematic) {
    if (!card) return;
    auto body = card->GetComponent<Rigidbody>();
    if (!body) return;
    body->SetKinematic(isKinematic);
    body->AddForce(force, ForceMode::Impulse);
}

void TradeManager::GoRun() { SceneManager::LoadScene("GameScene"); }

void TradeManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["PlayerCost"] = PlayerCost;
    fields["EnemyCost"] = EnemyCost;
    auto cards = [](const std::vector<TradingCard>& list) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& c : list)
            a.push_back({{"isSpecial", c.isSpecial}, {"id", c.id}, {"star", c.star}, {"cost", c.cost}});
        return a;
    };
    fields["PlayerTradingCard"] = cards(PlayerTradingCard);
    fields["OpponentTradingCard"] = cards(OpponentTradingCard);
    fields["playerState"] = ToString(playerState);
    fields["enemyState"] = ToString(enemyState);
    fields["isPlayingAnim"] = isPlayingAnim;
    fields["isPlayerScam"] = isPlayerScam;
    fields["isEnemyScam"] = isEnemyScam;
    fields["StageNum"] = StageNum;
    fields["isTradeUI"] = isTradeUI;
    fields["isTradeOver"] = tradeOver_;
}

} // namespace velmoro
