/*
 * Runs the card pack screen from the draw to the way out. OnEnable sets the scene and makes the
 * pack, and ShuffleCard at once draws, records and saves its three cards, so the opening and the
 * claims only reveal what is already owned. ClickOpenCardPack starts Open for the first card, and
 * ClickClaim steps claimCount through the others before RouteOn leaves. The list drawn feeds the
 * reveal texts, while Cards holds the face objects in the same order.
 */
#include "game/collection/GachaScript.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/sdk/MessagingSdk.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/SpriteRenderer.h"
#include "game/art/ArtNames.h"
#include "engine/time/Random.h"
#include "game/ads/RewardedAd.h"
#include "game/content/Strings.h"
#include "game/core/Feel.h"
#include "game/core/RewardActions.h"
#include "game/core/SaveKeys.h"
#include "game/run/EndingUI.h"
#include "game/run/GameManager.h"
#include "game/run/UIManager.h"

namespace velmoro {

namespace {

constexpr float kOpenSeconds = 5.0f;    // real time: the pack opens and shows its first card
constexpr float kClaimSeconds = 2.0f;   // game time: each further reveal
constexpr int kCardsPerPack = 3;
// The pack's layout
constexpr int kSlotsChild = 3;
constexpr int kFirstSlot = 2;
constexpr int kFaceChild = 0;
constexpr int kFrameChild = 6;

// A draw of 0..99: 40 % level 0, 30 % level 1, 30 % level 2
constexpr int kLevel1From = 40;
constexpr int kLevel2From = 70;

// The three slots are children 2, 3 and 4 of the pack's child 3, so the pack's child order must
// not change.
Transform& Slot(const GameObject& pack, int i) { return pack.transform().GetChild(kSlotsChild).GetChild(kFirstSlot + i); }

} // namespace

int GachaScript::DrawnLevel(int r) {
    // The bounds belong to the upper level: 39 gives level 0, 40 and 69 give level 1, and 70 gives
    // level 2.
    if (r < kLevel1From) return 0;
    if (r < kLevel2From) return 1;
    return 2;
}

void GachaScript::OnEnable() {
    auto gm = GameManager::Instance();
    if (!gm || !gm->player || !gm->cardManager) return;
    if (gm->CurrentMap) gm->CurrentMap->SetActive(false);
    if (gm->player->mainCamera && CamPos) {
        Transform& camera = gm->player->mainCamera->transform();
        camera.SetPosition(CamPos->transform().position());
        camera.SetRotation(CamPos->transform().rotation());
    }
    // From the heads-up button the camera still rides on the runner, so the runner stays
    if (_isCardPackButton) {
        if (RewardPanel) RewardPanel->SetActive(false);
    } else {
        gm->player->gameObject().SetActive(false);
    }

    // The last claimed pack stays in view after its claim, so it has to go before a new one takes
    // its place.
    if (claimedPack_) Destroy(claimedPack_);
    claimedPack_ = nullptr;
    cardPack = Instantiate(CardPack);
    if (!cardPack) return;
    cardPackAnim = cardPack->GetComponent<Animator>();
    if (CardPackSpawnPos) {
        cardPack->transform().SetPosition(CardPackSpawnPos->transform().position());
        cardPack->transform().SetRotation(CardPackSpawnPos->transform().rotation());
    }
    if (openBtn) openBtn->SetActive(true);
    // ShuffleCard pairs Cards[i] with slot i, so the list must be empty at this point; ClickClaim
    // clears it with the last claim.
    for (int i = 0; i < kCardsPerPack; ++i) Cards.emplace_back(Slot(*cardPack, i).GetChild(kFaceChild).gameObject());
    ShuffleCard();
}

void GachaScript::ShuffleCard() {
    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager || !cardPack) return;
    CardManager& cards = *gm->cardManager;
    drawn.clear();
    for (int i = 0; i < kCardsPerPack && i < static_cast<int>(Cards.size()); ++i) {
        const int r = Random::Range(0, 100);
        // The index is drawn from the textures but also picks the card record below, so
        // girlTextures must not be longer than cardDBs.
        const int c = Random::Range(0, static_cast<int>(cards.girlTextures.size()));
        const int g = DrawnLevel(r);

        if (auto face = Cards[static_cast<size_t>(i)]->GetComponent<MeshRenderer>())
            face->material().mainTexture = cards.girlTextures[static_cast<size_t>(c)].levelCardTexs[static_cast<size_t>(g)];
        if (auto frame = Slot(*cardPack, i).GetChild(kFrameChild).gameObject().GetComponent<SpriteRenderer>()) {
            // Level 0 has no frame, so the renderer is switched off and its sprite left alone.
            frame->SetEnabled(g > 0);
            if (g > 0) {
                // The whole frame picture, pivot at the centre
                const TexturePtr& texture = cards.frameTexture[static_cast<size_t>(g)];
                frame->sprite = std::make_shared<Sprite>(
                    Sprite{texture->name, texture, Rect{0, 0, float(texture->width), float(texture->height)}, {0.5f, 0.5f}});
            }
        }
        int& owned = cards.cardDBs[static_cast<size_t>(c)].currentCardAmount[static_cast<size_t>(g)];
        // Noted before the count goes up. If one pack holds the same unowned card twice, the first
        // is new and the second is not, as it already finds a count of 1.
        drawn.push_back({c, g, owned == 0});
        ++owned;
    }
    // Saved before the pack is opened, so the cards are kept even if the player leaves without
    // claiming them.
    SaveKeys::CardDBs.Save(cards.cardDBs);
}

void GachaScript::ClickOpenCardPack() {
    // Goes off at once so that a second press cannot start Open again.
    if (openBtn) openBtn->SetActive(false);
    Analytics::Log("pack_opened");
    StartCoroutine(Open());
}

Routine GachaScript::Open() {
    if (cardPackAnim) cardPackAnim->SetBool("Open", true);
    ShowClaim(false);
    Feel::PlaySound(art::kSoundReveal);
    // Real time, so the opening also runs while the game's time is stopped: the first card's
    // details come at 2.5 s and the claim button at 5 s.
    co_await WaitForSecondsRealtime{kOpenSeconds * 0.5f};
    ShowReveal(0);
    co_await WaitForSecondsRealtime{kOpenSeconds * 0.5f};
    ShowClaim(true);
}

void GachaScript::ShowClaim(bool pressable) {
    if (claimBtn) claimBtn->SetActive(pressable);
    if (claimWait) claimWait->SetActive(!pressable);
}

void GachaScript::ShowReveal(int index) {
    // An index outside the draw hides the details; ClickClaim and OnDisable pass -1 for this.
    if (index < 0 || index >= static_cast<int>(drawn.size())) {
        if (revealInfo) revealInfo->SetActive(false);
        if (newBadge) newBadge->SetActive(false);
        return;
    }
    const Drawn& card = drawn[static_cast<size_t>(index)];
    if (revealInfo) revealInfo->SetActive(true);
    if (revealName)
        revealName->text = card.character < static_cast<int>(characterNames.size())
                               ? characterNames[static_cast<size_t>(card.character)]
                               : std::string();
    if (revealCounter) revealCounter->text = Text("pack.counter", index + 1);
    for (size_t k = 0; k < revealStars.size(); ++k)
        if (revealStars[k])
            revealStars[k]->color = static_cast<int>(k) <= card.level ? Color{1.0f, 0.85f, 0.2f, 1} : Color{0.3f, 0.3f, 0.4f, 0.6f};
    if (newBadge) newBadge->SetActive(card.isNew);
}

void GachaScript::OnDisable() {
    if (claimWait) claimWait->SetActive(false);
    if (claimedPack_) Destroy(claimedPack_);
    claimedPack_ = nullptr;
    ShowReveal(-1);
}

Routine GachaScript::ClaimDelay() {
    ShowClaim(false);
    // Game time, unlike the wait in Open, so this one stands still while the time scale is 0.
    co_await WaitForSeconds{kClaimSeconds};
    ShowClaim(true);
}

void GachaScript::ClickClaim() {
    switch (claimCount) {
    case 0:
    case 1:
        // Raised first, so the new count is also the index of the card to reveal: the first claim
        // plays "Appear2" and shows drawn[1], the second "Appear3" and drawn[2].
        ++claimCount;
        ShowClaim(false);
        if (cardPackAnim) cardPackAnim->SetBool(claimCount == 1 ? "Appear2" : "Appear3", true);
        Feel::PlaySound(art::kSoundReveal, 0.6f);
        ShowReveal(claimCount);
        StartCoroutine(ClaimDelay());
        break;
    case 2:
        // While RouteOn runs the count is 3, which the switch ignores; it goes back to 0
        // afterwards for the next pack.
        claimCount = 3;
        if (claimBtn) claimBtn->SetActive(false);
        if (claimWait) claimWait->SetActive(false);
        // The pack is done with; its three cards stay in view until the screen goes
        claimedPack_ = cardPack;
        ShowReveal(-1);
        // From here claimedPack_ alone holds the pack, for OnDisable or the next OnEnable to
        // destroy.
        cardPack = nullptr;
        cardPackAnim = nullptr;
        RouteOn();
        claimCount = 0;
        Cards.clear();
        break;
    default: break;
    }
}

void GachaScript::RouteOn() {
    if (_isCardPackButton) {
        if (auto gm = GameManager::Instance()) gm->StartNewStage();
        return;
    }
    // The first pack that was not opened by the button offers the reward panel; later ones go on
    // through the ending screen, as appearCount is not set back here.
    if (appearCount == 0) {
        if (RewardPanel) RewardPanel->SetActive(true);
        ++appearCount;
        return;
    }
    auto ui = UIManager::Instance();
    auto ending = ui && ui->EngindUI ? ui->EngindUI->GetComponent<EndingUI>() : Ref<EndingUI>{};
    if (ending) ending->Continue();
}

void GachaScript::GetReward() {
    SeeRewardedAdThrough(RewardActions::Find(RewardAction::AnotherCardPack), nullptr);
}

void GachaScript::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    auto name = [](const Ref<GameObject>& o) { return o ? nlohmann::json(o->name) : nlohmann::json(); };
    fields["_isCardPackButton"] = _isCardPackButton;
    fields["CardPack"] = CardPack.name;
    fields["CardPackSpawnPos"] = name(CardPackSpawnPos);
    fields["openBtn"] = name(openBtn);
    fields["claimBtn"] = name(claimBtn);
    fields["claimWait"] = name(claimWait);
    fields["RewardPanel"] = name(RewardPanel);
    fields["CamPos"] = name(CamPos);
    nlohmann::json faces = nlohmann::json::array();
    for (const auto& card : Cards) {
        // Gives the texture name on each face, or null where there is no card or renderer, so the
        // draw can be read from the fields.
        auto face = card ? card->GetComponent<MeshRenderer>() : Ref<MeshRenderer>{};
        faces.push_back(face ? nlohmann::json(face->textureName()) : nlohmann::json());
    }
    fields["Cards"] = faces;
    fields["cardPack"] = name(cardPack);
    fields["claimCount"] = claimCount;
    fields["appearCount"] = appearCount;
}

} // namespace velmoro
