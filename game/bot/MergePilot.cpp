#include "game/bot/MergePilot.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/FavorabilityManager.h"
#include "game/merge/SlotManager.h"
#include "game/merge/Token.h"
#include "game/merge/TokenDataManager.h"

namespace velmoro::bot {

namespace {

constexpr int kFingerId = 0;
// Frames a token takes to slide from one place to another under the finger
constexpr int kDragFrames = 12;

glm::vec2 Centre(const GameObject& object) {
    auto rect = object.GetComponent<RectTransform>();
    if (!rect) return glm::vec2(0.0f);
    const Rect r = rect->screenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The occupied slots' tokens, in board order
std::vector<Ref<Token>> Tokens(const SlotManager& board) {
    std::vector<Ref<Token>> tokens;
    for (const auto& s : board.slots)
        if (s && s->IsOccupied && s->token && s->token->gameObject().activeInHierarchy()) tokens.push_back(s->token);
    return tokens;
}

// The board's tokens in level 1 tokens (a level l token is two of level l - 1)
int Units(const SlotManager& board) {
    int units = 0;
    for (const auto& t : Tokens(board)) units += 1 << std::clamp(t->level - 1, 0, 30);
    return units;
}

bool HasFreeSlot(const SlotManager& board) {
    for (const auto& s : board.slots)
        if (s && !s->isLocked && !s->IsOccupied) return true;
    return false;
}

// Affection that counts: each character's up to its maximum (what is fed past it unlocks nothing)
float CountedFavor(const FavorabilityManager& m) {
    float sum = 0.0f;
    for (size_t c = 0; c < m.favorabilityList.size() && c < m.charDataList.size(); ++c)
        sum += std::min(m.favorabilityList[c], m.charDataList[c].MaxFavor());
    return sum;
}

bool ShownComplete(const FavorabilityManager& m) { return m.GetFavor() >= m.currentChar.MaxFavor(); }

// Next leads to a character not yet complete
bool CanMoveOn(const FavorabilityManager& m) {
    const int last = std::min(m.completeCount, static_cast<int>(m.charDataList.size()) - 1);
    return m.currentCharNo < last;
}

} // namespace

bool MergePilot::Play(Finger& finger, BotStats& stats) {
    auto manager = FavorabilityManager::Instance();
    auto board = SlotManager::Instance();
    if (!manager || !board || finger.down() || !Finger::idle()) return false;
    if (!visiting_) {
        visiting_ = true;
        visit_ = MergeVisit{};
        favorAtStart_ = CountedFavor(*manager);
        gemsAtStart_ = manager->gems;
    }
    // Whatever lies over the board first
    for (const char* panel : {"IllustTutorial", "IllustrationViewer"})
        if (auto b = PanelButton(panel)) return finger.Tap(*b);

    // A complete character has nothing more to give: on to the next one, as a player would
    const bool complete = ShownComplete(*manager);
    if (complete && CanMoveOn(*manager))
        if (auto next = FindButton("NextCharButton"); next && next->interactable() && finger.Tap(*next)) {
            ++visit_.switches;
            return true;
        }

    // Buys only what the character still needs: each level 1 token is worth at least its value
    // once fed, so tokens stranded on a complete character's board stay few
    const int price = TokenDataManager::Instance()->Price();
    const auto first = TokenDataManager::Instance()->GetTokenData(1);
    const float least = first ? static_cast<float>(first->favorValue) : 0.0f;
    const bool needed = manager->GetFavor() + least * static_cast<float>(Units(*board)) < manager->currentChar.MaxFavor();
    if (!complete && needed && manager->gems >= price && HasFreeSlot(*board))
        if (auto b = FindButton("BuyButton"))
            if (finger.Tap(*b)) {
                ++visit_.tokensBought;
                return true;
            }

    const auto tokens = Tokens(*board);
    auto items = TokenDataManager::Instance();
    for (size_t i = 0; i < tokens.size() && !complete; ++i)
        for (size_t j = i + 1; j < tokens.size(); ++j)
            if (tokens[i]->level == tokens[j]->level && items->CheckNextToken(tokens[i]->level)) {
                Input::InjectDrag(kFingerId, Centre(tokens[j]->gameObject()), Centre(tokens[i]->gameObject()), kDragFrames);
                ++visit_.merges;
                return true;
            }
    if (!complete && !tokens.empty() && manager->cur_characterImg) {
        Ref<Token> highest = tokens.front();
        for (const auto& t : tokens)
            if (t->level > highest->level) highest = t;
        Input::InjectDrag(kFingerId, Centre(highest->gameObject()), Centre(manager->cur_characterImg->gameObject()),
                          kDragFrames);
        ++visit_.feeds;
        return true;
    }

    if (auto back = FindButton("BackButton"); back && finger.Tap(*back)) {
        visit_.gemsSpent = gemsAtStart_ - manager->gems;
        visit_.affectionGained = CountedFavor(*manager) - favorAtStart_;
        visit_.character = manager->currentCharNo;
        visit_.favor = manager->favorabilityList;
        stats.mergeVisits.push_back(visit_);
        Log::Info("bot: merge visit: " + std::to_string(visit_.tokensBought) + " tokens bought for " +
                  std::to_string(visit_.gemsSpent) + " gems, " + std::to_string(visit_.merges) + " merges, " +
                  std::to_string(visit_.feeds) + " feeds, " + std::to_string(visit_.switches) + " characters moved on, affection +" +
                  std::to_string(static_cast<int>(visit_.affectionGained)));
        visiting_ = false;
        return true;
    }
    return false;
}

} // namespace velmoro::bot
