/*
 * Fills a tray with buttons for the owned cards of one level and turns a tap into a card thrown on
 * the table. OnEnable rebuilds the buttons through AddButton, which ties each one to SpawnCard.
 * SpawnCard adds the card to the player's offer, lowers its count and starts the opponent's turn.
 * SpawnScamCard takes no count and leaves the throw to TradeManager::ThrowScam. Both throwing
 * paths do nothing while isPlayingAnim is set, so one throw must finish its turn before the next.
 */
#include "game/trade/TradePlayerScroll.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/TableCard.h"
#include "game/trade/TradeManager.h"

namespace velmoro {

namespace {

// Player characters' cards land a little closer to the middle than opponent characters'
constexpr float kPlayerCardSpread = 4.0f;
constexpr float kOpponentCardSpread = 5.0f;

} // namespace

void TradePlayerScroll::OnEnable() {
    tradeManager = TradeManager::Instance();
    if (Contents) {
        // Hidden at once so they leave the layout this frame; gone at the end of it
        for (Transform* old : Contents->transform().children()) {
            Ref<GameObject> button(old->gameObject());
            button->SetActive(false);
            Destroy(button);
        }
    }
    if (!tradeManager || !tradeManager->cardManager || !Contents) return;
    const CardManager& cards = *tradeManager->cardManager;
    // Level 0 gets no frame even if frameTexture has an entry 0; level 2 takes frameTexture[2],
    // provided the list has at least three entries.
    const TexturePtr frame =
        cardStar > 0 && cardStar < static_cast<int>(cards.frameTexture.size()) ? cards.frameTexture[cardStar] : nullptr;
    // One index reads both the record and its picture set, so the two lists must keep the same
    // order. The button holds on to this index to find the count and value again when tapped.
    for (int i = 0; i < static_cast<int>(cards.cardDBs.size()); ++i) {
        const int amount = cards.cardDBs[i].currentCardAmount[cardStar];
        if (amount > 0) AddButton(false, i, cards.girlTextures[i].levelCardTexs[cardStar], frame, amount);
    }
    // These buttons get a null frame at every level, so AddButton switches their frame object off;
    // the card SpawnCard throws is still given its level's frame.
    for (int i = 0; i < static_cast<int>(cards.opponentCardDBs.size()); ++i) {
        const int amount = cards.opponentCardDBs[i].currentCardAmount[cardStar];
        if (amount > 0) AddButton(true, i, cards.specialGirlTextures[i].levelCardTexs[cardStar], nullptr, amount);
    }
}

void TradePlayerScroll::AddButton(bool isSpecial, int i, const TexturePtr& picture, const TexturePtr& frame,
                                  int amount) {
    auto button = Instantiate(Button, &Contents->transform());
    if (!button) return;
    Transform& root = button->transform();
    if (root.childCount() < 2) {
        Log::Error("trade: tray button \"" + button->name + "\" needs a badge (child 0) and a frame (child 1)");
        return;
    }
    if (auto image = button->GetComponent<Image>()) image->sprite = TableCard::WholeSprite(picture);

    GameObject& badge = root.GetChild(0).gameObject();
    // Looked up even for a single card, whose badge stays hidden, because SpawnCard climbs from
    // the label to the badge and the button.
    Ref<TextLabel> label = badge.GetComponentInChildren<TextLabel>(true);
    if (amount > 1) {
        badge.SetActive(true);
        if (label) label->text = std::to_string(amount);
    }

    GameObject& frameObject = root.GetChild(1).gameObject();
    frameObject.SetActive(bool(frame));
    if (frame)
        if (auto raw = frameObject.GetComponent<RawImage>()) raw->texture = frame;

    if (auto click = button->GetComponent<velmoro::Button>()) {
        // The click can outlive the tray, so it holds a Ref and tests it before the call.
        Ref<TradePlayerScroll> self(this);
        const int star = cardStar;
        click->onClick.AddListener([self, isSpecial, i, star, label] {
            if (self) self->SpawnCard(isSpecial, i, star, label);
        });
    }
}

void TradePlayerScroll::SpawnCard(bool isSpecial, int i, int cardStar, Ref<TextLabel> tmpro) {
    if (!tradeManager) tradeManager = TradeManager::Instance();
    if (!tradeManager || !tradeManager->cardManager || tradeManager->isPlayingAnim) return;
    TradeManager& trade = *tradeManager;
    CardManager& cards = *trade.cardManager;
    std::vector<int>& amounts =
        isSpecial ? cards.opponentCardDBs[i].currentCardAmount : cards.cardDBs[i].currentCardAmount;
    const int n = amounts[cardStar];
    // A stale button must not take a count below zero
    if (n <= 0) {
        Log::Error("trade: no card of character " + std::to_string(i) + " at level " + std::to_string(cardStar) +
                   " left to throw");
        return;
    }

    // Adding a card withdraws an earlier Deal, so the two sides can't both stand at Deal until the
    // player accepts again.
    trade.playerState = TradeManager::TradeState::Default;
    trade.isPlayingAnim = true;

    auto card = Instantiate(Card);
    if (!card) return;
    TableCard::SetFrame(*card, cardStar > 0 && cardStar < static_cast<int>(cards.frameTexture.size())
                                   ? cards.frameTexture[cardStar]
                                   : nullptr);
    TableCard::SetFace(*card, isSpecial ? cards.specialGirlTextures[i].levelCardTexs[cardStar]
                                        : cards.girlTextures[i].levelCardTexs[cardStar]);

    const int cost = isSpecial ? cards.opponentCardDBs[i].currentCardPower[cardStar]
                               : cards.cardDBs[i].currentCardPower[cardStar];
    // The recorded cost and the amount added to PlayerCost must be the same, or the offer stops
    // matching its cards: 30 on the table plus a card worth 12 makes 42.
    trade.PlayerTradingCard.emplace_back(isSpecial, i, cardStar, cost);
    trade.SetPlayerCost(trade.PlayerCost + cost);

    TableCard::Throw(*card, ThrowPoint, GroundPoint, isSpecial ? kOpponentCardSpread : kPlayerCardSpread);

    // The button shows what is left: a lower count, no badge at one, no button at none
    if (tmpro) {
        Transform* badge = tmpro->transform().parent();
        // n is still the count before this throw: 3 now reads 2, 2 hides the badge because one
        // card is left, and 1 removes the whole button.
        if (n >= 3) {
            tmpro->text = std::to_string(n - 1);
        } else if (n == 2) {
            if (badge) badge->gameObject().SetActive(false);
        } else if (badge && badge->parent()) {
            Ref<GameObject> button(badge->parent()->gameObject());
            button->SetActive(false);   // out of the tray at once; gone at the end of the frame
            Destroy(button);
        }
    }
    // Lowered in memory only; EndOfTrade saves the counts, while a refusal through StartDeny does
    // not.
    amounts[cardStar] = n - 1;

    if (trade.Table) card->transform().SetParent(&trade.Table->transform(), true);
    if (trade.enemy) trade.enemy->StartCoroutine(trade.enemy->Idle());
}

void TradePlayerScroll::SpawnScamCard(Ref<GameObject> btn) {
    if (!tradeManager) tradeManager = TradeManager::Instance();
    if (!tradeManager) return;
    TradeManager& trade = *tradeManager;
    // With both sides at Deal the trade is about to end, so no card may change the offer, even if
    // the busy flag is clear.
    const bool bothDeal = trade.playerState == TradeManager::TradeState::Deal &&
                          trade.enemyState == TradeManager::TradeState::Deal;
    // The ad has then been watched without effect
    if (trade.isPlayingAnim || trade.isPlayerScam || bothDeal) return;
    // Set before the throw, so a later call is turned away above: one scam card per trade.
    trade.isPlayerScam = true;
    trade.playerState = TradeManager::TradeState::Default;
    if (btn) btn->SetActive(false);
    trade.ThrowScam();
}

void TradePlayerScroll::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["cardStar"] = cardStar;
}

} // namespace velmoro
