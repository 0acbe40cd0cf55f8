// The board: slots, tokens, the token sets and the buy
#include <nlohmann/json.hpp>

#include "game/art/ArtNames.h"
#include "engine/save/SaveStore.h"
#include "engine/sdk/MessagingSdk.h"
#include "engine/core/Scene.h"
#include "engine/time/Random.h"
#include "engine/ui/Canvas.h"
#include "game/content/Strings.h"
#include "game/core/Feel.h"
#include "game/core/MergeKeys.h"
#include "game/core/SaveKeys.h"
#include "game/merge/FavorabilityManager.h"
#include "game/merge/MergeFeedback.h"
#include "game/merge/SlotManager.h"
#include "game/merge/Token.h"
#include "game/merge/TokenDataManager.h"

namespace velmoro {

// [SECTION] Slot

void Slot::Awake() {
    // Only the first child is looked at, so the token has to be the slot's first child.
    if (transform().childCount() > 0) token = transform().GetChild(0).gameObject().GetComponent<Token>();
}

// Level 0 means an empty slot: the token is hidden, not destroyed, and is reused by the next
// SetSlot or purchase. Any other level goes to the token, which looks up its data and shows
// itself.
void Slot::SetSlot(int _lv) {
    if (_lv == 0) {
        if (token) token->gameObject().SetActive(false);
        Clear();
        return;
    }
    if (token) token->SetToken(_lv);
    IsOccupied = true;
}

void Slot::Clear() {
    IsOccupied = false;
    // A token hidden while its group let touches through would come back untouchable, so this is
    // restored on every clear.
    if (token)
        if (auto group = token->GetComponent<CanvasGroup>()) group->blocksRaycasts = true;
    auto manager = FavorabilityManager::Instance();
    if (!manager) return;
    // A negative number turns into a huge one in this cast and fails the range test below, so one
    // comparison covers both ends.
    const auto character = static_cast<size_t>(manager->currentCharNo);
    if (character < manager->slotstatesList.size()) {
        auto& states = manager->slotstatesList[character].slotStates;
        // The saved-state list of the current character must agree with the board, so the slot's
        // entry is zeroed too. A slotID outside the list changes nothing.
        if (slotID >= 0 && static_cast<size_t>(slotID) < states.size()) states[static_cast<size_t>(slotID)] = 0;
    }
}

void Slot::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["slotID"] = slotID;
    fields["isLocked"] = isLocked;
    fields["IsOccupied"] = IsOccupied;
}

// [SECTION] Token

void Token::SetTokenData(std::optional<velmoro::TokenData> data) {
    tokenData = std::move(data);
    UpdateToken();
}

void Token::SetToken(int _lv) {
    tokenData = TokenDataManager::Instance()->GetTokenData(_lv);
    gameObject().SetActive(true);
    UpdateToken();
}

// Brings level, picture and label in line with tokenData; whoever changes tokenData has to call
// this for the change to show.
void Token::UpdateToken() {
    // A level the set does not define shows nothing rather than a stale picture
    level = tokenData ? tokenData->level : 0;
    if (tokenImage) tokenImage->sprite = tokenData ? tokenData->sprite : nullptr;
    if (levelText) levelText->text = level == kMaxLabelLevel ? Text("merge.max") : std::to_string(level);
}

// Puts the data back to level 1 in both cases, while the level and picture keep their old values
// until UpdateToken runs. For a merge it stops there, leaving the object active and the slot's
// state to the caller; otherwise the token is hidden and its parent slot cleared.
void Token::BeDisabled(bool isMerge) {
    tokenData = TokenDataManager::Instance()->GetTokenData(1);
    if (isMerge) return;
    gameObject().SetActive(false);
    if (Transform* parent = transform().parent())
        if (auto slot = parent->gameObject().GetComponent<Slot>()) slot->Clear();
}

void Token::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["level"] = level;
    fields["favorValue"] = tokenData ? tokenData->favorValue : 0;
}

// [SECTION] TokenDataManager

Ref<TokenDataManager> TokenDataManager::instance;

// The manager found may not have woken yet. Its own Awake then sees itself as the instance and
// returns early, which is why DontDestroyOnLoad is called here as well.
Ref<TokenDataManager> TokenDataManager::Instance() {
    if (instance) return instance;
    if (auto found = FindObjectOfType<TokenDataManager>()) {
        instance = found;
    } else {
        auto object = GameObject::Create("TokenDataManager");
        instance = object->AddComponent<TokenDataManager>();
    }
    DontDestroyOnLoad(Ref<GameObject>(instance->gameObject()));
    return instance;
}

// The first manager stays and later copies destroy their own object. Before that, a copy hands
// over its sets and costs if the survivor has none; a survivor with sets keeps its own.
void TokenDataManager::Awake() {
    if (!instance) {
        instance = Ref<TokenDataManager>(this);
        DontDestroyOnLoad(Ref<GameObject>(gameObject()));
        return;
    }
    if (instance.get() == this) return;
    // A manager made on demand has no token sets: the scene's copy brings them
    if (instance->ItemSetList.empty()) {
        instance->ItemSetList = ItemSetList;
        instance->spawnCosts = spawnCosts;
    }
    Destroy(Ref<GameObject>(gameObject()));
}

// The set is picked by the current character's number, or 0 when there is no FavorabilityManager.
// The result points into ItemSetList, so it must not be kept across a change of that list; it is
// null when the character has no set.
const FavorItem* TokenDataManager::CurrentSet() const {
    auto manager = FavorabilityManager::Instance();
    const int character = manager ? manager->currentCharNo : 0;
    if (character < 0 || static_cast<size_t>(character) >= ItemSetList.size()) return nullptr;
    return &ItemSetList[static_cast<size_t>(character)];
}

std::optional<TokenData> TokenDataManager::GetTokenData(int level) const {
    if (const FavorItem* set = CurrentSet())
        for (const TokenData& d : set->ItemSet)
            if (d.level == level) return d;
    return std::nullopt;
}

// Compares with the size of the set, so it relies on levels running from 1 without gaps: in a set
// of 5, level 4 has a next token and level 5 has none.
bool TokenDataManager::CheckNextToken(int level) const {
    const FavorItem* set = CurrentSet();
    return set && level < static_cast<int>(set->ItemSet.size());
}

void TokenDataManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["sets"] = ItemSetList.size();
    fields["spawnCosts"] = spawnCosts;
}

// [SECTION] SlotManager

void SlotManager::Awake() { RegisterInstance(); }

namespace {
bool IsFree(const Ref<Slot>& s) { return s && !s->isLocked && !s->IsOccupied; }
} // namespace

// Free slots are gathered first so that a single draw decides, and a full board returns before an
// empty list could be indexed.
Ref<Slot> SlotManager::FindEmptySlot() const {
    std::vector<Ref<Slot>> free;
    for (const auto& s : slots)
        if (IsFree(s)) free.push_back(s);
    if (free.empty()) return {};
    return free[static_cast<size_t>(Random::Range(0, static_cast<int>(free.size())))];
}

// Takes the first free slot in list order, which makes the place of the early purchases
// predictable.
Ref<Slot> SlotManager::FindTutoSLot() const {
    for (const auto& s : slots)
        if (IsFree(s)) return s;
    return {};
}

bool SlotManager::CheckSlot() const {
    int occupied = 0;
    for (const auto& s : slots) occupied += s && !s->isLocked && s->IsOccupied;
    // Exactly two: a third token on an unlocked slot makes this false again.
    return occupied == 2;
}

void SlotManager::ClearSlots() {
    for (const auto& s : slots)
        if (s && s->token) s->token->BeDisabled(false);
    TokenSpawner::GenerateToken();
}

// [SECTION] TokenSpawner

void TokenSpawner::Start() {
    if (auto manager = SlotManager::Instance()) slots = manager->slots;
}

bool TokenSpawner::GenerateToken() {
    auto favor = FavorabilityManager::Instance();
    auto board = SlotManager::Instance();
    if (!favor || !board) return false;
    // Up to a buyCount of 2 the token goes to the first free slot, after that to a random one.
    Ref<Slot> slot = favor->buyCount <= 2 ? board->FindTutoSLot() : board->FindEmptySlot();
    if (!slot || !slot->token) return false;
    Token& token = *slot->token;
    token.SetLevel(1);
    token.tokenData = TokenDataManager::Instance()->GetTokenData(1);
    token.UpdateToken();
    token.gameObject().SetActive(true);
    slot->IsOccupied = true;
    token.UpdateToken();
    // The save comes after the token and its slot have their new state. The failing returns above
    // have changed nothing.
    favor->SaveFavorData();
    return true;
}

void TokenSpawner::SpawnTokenInRandomSlot() {
    auto favor = FavorabilityManager::Instance();
    auto board = SlotManager::Instance();
    if (!favor || !board) return;
    MergeFeedback* feedback = favor->feedback.get();
    // Read once, before buyCount moves, so the price checked, paid and logged is the same.
    const int price = TokenDataManager::Instance()->Price();
    if (favor->gems < price) {
        if (feedback) feedback->Refuse(feedback->gemCounter.get(), Text("merge.no_gems"));
        return;
    }
    {
        // The token, the gems paid for it and the purchase count are one commit: a kill keeps
        // the whole purchase or none of it
        SaveStore::Group together;
        // The token comes before the payment, so a purchase that finds no place costs no gems.
        if (!GenerateToken()) {
            if (feedback) feedback->Refuse(nullptr, Text("merge.board_full"));
            return;
        }
        favor->gems -= price;
        SaveKeys::gems.Save(favor->gems);
        Analytics::Log("merge_buy", {{"character", favor->currentCharNo}, {"price", price}, {"gems", favor->gems}});
        // On a fresh, empty board the first purchase takes buyCount from 0 to 1 and the second
        // from 1 to 2. With two tokens now present, the merge hint appears and the count goes to
        // 3, where it stays. If the board does not hold exactly two, the count waits at 2 and a
        // later purchase tries again.
        if (favor->buyCount <= 1) {
            ++favor->buyCount;
            SaveKeys::buyCount.Save(favor->buyCount);
        }
        favor->SetGemCount();
        favor->SetBtnPrice();
        if (favor->buyCount == 2 && board->CheckSlot()) {
            if (favor->mergeTuto) favor->mergeTuto->SetActive(true);
            favor->mergeHintPending = true;
            favor->RefreshMergeHint();
            favor->buyCount = 3;
            SaveKeys::buyCount.Save(favor->buyCount);
        }
    }
    // The buy hint has done its work once a token was really bought
    if (favor->buyTuto) favor->buyTuto->SetActive(false);
    Feel::PlaySound(art::kSoundMoney);
}

} // namespace velmoro
