/*
 * Walks the collection's panels through a queue of steps, each holding a function that finds its
 * button when asked. Answer looks up the front step's button and keeps it in asked_; Tapped takes
 * the step off once that same button is tapped, Retry puts it back and GaveUp empties the queue.
 * With the queue empty, Answer first closes open panels, then plans the browsing or, later, a
 * replay. After the replay tap it answers nothing until GameManager's instance changes, unless
 * Retry undoes the tap.
 */
#include "game/bot/CollectionPilot.h"

#include <string>

#include "engine/platform/Log.h"
#include "game/collection/Collection.h"
#include "game/collection/CollectionTest.h"
#include "game/run/GameManager.h"

namespace velmoro::bot {

namespace {

// The panels, top-most first
constexpr const char* kPanels[] = {"CardViewer", "ShowThree", "EpicPreview", "CharacterGrid", "CollectionBook"};
// Stages count from 0 and ReplayCandidate looks at 1 up to StageNum - 1, so 2 is the first value
// that leaves it a stage to look at.
constexpr int kStageOfReplays = 2;

Ref<Button> Pressable(const Ref<GameObject>& go) {
    auto b = go ? go->GetComponent<Button>() : Ref<Button>{};
    return b && b->isActiveAndEnabled() && b->IsInteractable() ? b : Ref<Button>{};
}

// The search runs when the step comes up, since its panel may open only through an earlier step.
// The name is kept as a pointer and must outlive the step, as a literal does.
std::function<Ref<Button>()> Named(const char* name) {
    return [name] { return FindButton(name); };
}

std::function<Ref<Button>()> OnPanel(const char* panel, const char* name) {
    return [panel, name] { return PanelButton(panel, name); };
}

// The first owned card of the book's page
Ref<Button> OwnedCard() {
    auto book = FindObjectOfType<CollectionTest>();
    if (!book || !book->gameObject().activeInHierarchy()) return {};
    for (const auto& go : book->buttons)
        if (auto b = Pressable(go)) return b;
    return {};
}

// A stage played already (not the first: see ShowThree) whose character shows in the grid and
// lacks its level 2 card; 0 when there is none
int ReplayCandidate(const GameManager& gm) {
    const auto& records = gm.cardManager->cardDBs;
    for (int k = 1; k < gm.StageNum && k < static_cast<int>(records.size()); ++k) {
        const auto& amounts = records[static_cast<size_t>(k)].currentCardAmount;
        if (IsCollected(amounts) && amounts[2] == 0) return k;
    }
    return 0;
}

} // namespace

void CollectionPilot::PlanBrowse() {
    auto cards = CardManager::Instance();
    const int characters = cards ? static_cast<int>(cards->cardDBs.size() + cards->opponentCardDBs.size()) : 0;
    // Three characters to a page, rounded up: 7 give (7 + 2) / 3 = 3 pages.
    const int pages = (characters + 2) / 3;
    plan_.push_back({Named("CollectionButton")});
    for (int k = 0; k < pages; ++k) plan_.push_back({OnPanel("CollectionBook", "NextPageButton")});
    for (int k = 0; k < pages; ++k) plan_.push_back({OnPanel("CollectionBook", "PrePageButton")});
    plan_.push_back({OwnedCard});
    plan_.push_back({OnPanel("CardViewer", "CloseButton")});
    plan_.push_back({OnPanel("CollectionBook", "CloseButton")});
    plan_.push_back({Named("EpicCollectionButton")});
    plan_.push_back({OnPanel("EpicPreview", "CloseButton")});
}

void CollectionPilot::PlanReplay(int character) {
    Log::Info("bot: replaying stage " + std::to_string(character + 1));
    plan_.push_back({Named("CollectionButton")});
    plan_.push_back({OnPanel("CollectionBook", "CharactersButton")});
    // Page and cell follow from the index: with 6 cells to a page, character 8 would need one page
    // turn and cell 2.
    for (int k = 0; k < character / Collection::kCells; ++k) plan_.push_back({OnPanel("CharacterGrid", "NextPageButton")});
    const int cell = character % Collection::kCells;
    plan_.push_back({[cell]() -> Ref<Button> {
        auto grid = FindObjectOfType<Collection>();
        if (!grid || !grid->gameObject().activeInHierarchy()) return {};
        return Pressable(grid->buttons[static_cast<size_t>(cell)]);
    }});
    plan_.push_back({OnPanel("ShowThree", "GetButton"), true});
}

Ref<Button> CollectionPilot::Answer(const RunPilot& run) {
    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager) return {};
    // The replay is on its way: the preview must stay up until the scene reloads
    if (replayIn_ && replayIn_ == gm) return {};
    if (!plan_.empty()) {
        if ((asked_ = plan_.front().button())) return asked_;
        plan_.clear();   // not there after all: close what is up
    }
    for (const char* panel : kPanels)
        if (auto b = PanelButton(panel, "CloseButton")) return b;
    if (!run.running()) return {};
    if (!browsed_ && FindButton("CollectionButton")) {
        browsed_ = true;
        PlanBrowse();
    } else if (!replayed_ && !(triedIn_ == gm) && gm->StageNum >= kStageOfReplays && gm->TmpStageNum == 0 &&
               FindButton("CollectionButton")) {
        // Noted before the search, so a stage without a candidate is not searched again on later
        // calls.
        triedIn_ = gm;
        if (const int k = ReplayCandidate(*gm)) PlanReplay(k);
    }
    if (plan_.empty()) return {};
    return asked_ = plan_.front().button();
}

void CollectionPilot::Tapped(const Button& button) {
    // Cleared for a tap on any button, so that Retry can't bring back an older step.
    tapped_.reset();
    if (plan_.empty() || asked_.get() != &button) return;
    if (plan_.front().replays) {
        replayed_ = true;
        replayIn_ = GameManager::Instance();
    }
    tapped_ = std::move(plan_.front());
    plan_.pop_front();
    asked_ = {};
}

void CollectionPilot::Retry() {
    if (!tapped_) return;
    // Left set, replayIn_ would keep Answer silent for as long as this stage lasts.
    if (tapped_->replays) {
        replayed_ = false;
        replayIn_ = {};
    }
    plan_.push_front(std::move(*tapped_));
    tapped_.reset();
}

void CollectionPilot::GaveUp(const Button& button) {
    if (plan_.empty() || asked_.get() != &button) return;
    Log::Info("bot: " + button.gameObject().name + " stayed out of reach; the collection visit is given up");
    // browsed_ and triedIn_ stay set, so the same visit does not start over at once.
    plan_.clear();
    asked_ = {};
}

bool CollectionPilot::Busy() const {
    if (!plan_.empty()) return true;
    for (const char* panel : kPanels)
        if (IsUp(panel)) return true;
    return false;
}

BotOptions CollectionPilot::Steering(const BotOptions& options, const BotStats& stats) const {
    BotOptions o = options;
    auto gm = GameManager::Instance();
    if (!options.collection || replayed_ || !gm || gm->StageNum != 1 || gm->TmpStageNum != 0) return o;
    bool playedFirst = false;
    // True once a report of stage 0 exists; without one the bot steers as usual.
    for (const auto& stage : stats.stages) playedFirst = playedFirst || stage.stageNum == 0;
    if (playedFirst) {
        // RunPilot clamps each slide to this many pixels either way, so at 0 the finger goes down
        // but stays in place.
        o.maxDragPixels = 0;
        o.rewardGates = false;
    }
    return o;
}

} // namespace velmoro::bot
