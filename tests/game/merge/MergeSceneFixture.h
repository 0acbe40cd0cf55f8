#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/RectTransform.h"
#include "game/core/MergeKeys.h"
#include "game/core/SaveKeys.h"
#include "game/core/SlotState.h"
#include "game/merge/FavorabilityGauge.h"
#include "game/merge/FavorabilityManager.h"
#include "game/merge/MergeFeedback.h"
#include "game/merge/SlotManager.h"
#include "game/merge/Token.h"
#include "game/merge/TokenDataManager.h"
#include "game/scenes/MergeScene.h"
#include "game/scenes/SceneContent.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {

// The merge scene as the game builds it (16 slots, the last row locked; five characters with
// tokens worth 3, 7, 15, 32 and 70; targets 0, 60, 120, 180, 240), on a fresh store
class MergeSceneTest : public ::testing::Test {
protected:
    static constexpr int kSlots = 16;
    static constexpr int kOpenSlots = 12;

    void SetUp() override {
        ASSERT_TRUE(game::LoadCardContent());
        ASSERT_TRUE(game::LoadMergeContent());
        SceneManager::SetBuildOrder({{"MergeScene", game::BuildMergeScene}, {"GameScene", [] {}}});
    }

    // Builds the scene and runs its first frame
    void Load() {
        ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
        fm = FavorabilityManager::Instance();
        board = SlotManager::Instance();
        ASSERT_TRUE(fm && board);
        host.Step();
    }

    // The saved board of one character, as levels
    void SaveBoard(int character, const std::vector<int>& levels) {
        std::vector<SlotState> boards(5, SlotState{std::vector<int>(kSlots, 0)});
        boards[static_cast<size_t>(character)].slotStates = levels;
        SaveKeys::slotstates.Save(boards);
    }
    static std::vector<int> Board(std::initializer_list<std::pair<int, int>> tokens) {
        std::vector<int> levels(kSlots, 0);
        for (auto [slot, level] : tokens) levels[static_cast<size_t>(slot)] = level;
        return levels;
    }

    // Levels shown on the board now (0 for an empty slot)
    std::vector<int> Shown() const {
        std::vector<int> levels;
        for (const auto& s : board->slots) levels.push_back(s->IsOccupied && s->token->gameObject().activeSelf() ? s->token->level : 0);
        return levels;
    }
    std::vector<int> Saved(int character = 0) const {
        return SaveKeys::slotstates.Load()[static_cast<size_t>(character)].slotStates;
    }

    static glm::vec2 Centre(const GameObject& object) {
        const Rect r = object.GetComponent<RectTransform>()->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    glm::vec2 SlotAt(int slot) const { return Centre(board->slots[static_cast<size_t>(slot)]->gameObject()); }
    // A finger drags from one point to another and lets go; the frames after it play out
    void Drag(glm::vec2 from, glm::vec2 to) {
        Input::InjectDrag(0, from, to, 8);
        host.RunUntil([] { return Input::idle(); }, 60);
        host.Step(3);
    }
    void Buy() {
        fm->buyBtn->GetComponent<Button>()->Press();
    }
    // A finger taps a point; the frames after it play out
    void Tap(glm::vec2 at) {
        Input::InjectTap(0, at);
        host.RunUntil([] { return Input::idle(); }, 30);
        host.Step(2);
    }
    static Rect ScreenRect(const GameObject& object) { return object.GetComponent<RectTransform>()->screenRect(); }
    // What the short answer line says now ("" while it is hidden)
    std::string Line() const {
        return fm->feedback->linePanel->activeInHierarchy() ? fm->feedback->line->text : std::string();
    }

    // How many transactions the store commits while `action` runs, counted in its write-ahead log
    // (commit frames carry the database's size; a fresh store's log is never folded back meanwhile)
    template <class F>
    int CommitsDuring(F action) {
        const std::filesystem::path wal = SaveStore::Default().File().string() + "-wal";
        const std::string before = ReadFile(wal);
        action();
        const std::string after = ReadFile(wal);
        auto word = [&after](size_t at) {
            return (uint32_t(uint8_t(after[at])) << 24) | (uint32_t(uint8_t(after[at + 1])) << 16) |
                   (uint32_t(uint8_t(after[at + 2])) << 8) | uint32_t(uint8_t(after[at + 3]));
        };
        if (after.size() < 32) return 0;
        const size_t frame = 24 + word(8);
        int commits = 0;
        for (size_t at = std::max<size_t>(before.size(), 32); at + frame <= after.size(); at += frame) commits += word(at + 4) != 0;
        return commits;
    }

    TempStore temp;
    HeadlessHost host;
    LogCapture log;
    Ref<FavorabilityManager> fm;
    Ref<SlotManager> board;
};

} // namespace velmoro::test
