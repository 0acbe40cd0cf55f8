#include "tests/game/merge/MergeSceneFixture.h"

namespace velmoro::test {
namespace {

TEST_F(MergeSceneTest, DamagedSavedListsAreMendedKeepingEveryValidEntry) {
    // An older or hand-edited store: too few characters, a grade past the last, a board of the
    // wrong size with a level past the top, a character number past the list
    SaveKeys::favorabilityList.Save({50, 20});
    SaveKeys::favorGradetList.Save({9, 1, 0, 0, 0, 0, 0});
    std::vector<SlotState> boards(5, SlotState{std::vector<int>(kSlots, 0)});
    boards[0].slotStates = {2, 7, 0};
    boards[2].slotStates[4] = -3;
    boards[3].slotStates.resize(20, 1);
    SaveKeys::slotstates.Save(boards);
    SaveKeys::currentCharNo.Save(8);
    Load();

    EXPECT_EQ(SaveKeys::favorabilityList.Load(), (std::vector<float>{50, 20, 0, 0, 0}));
    EXPECT_EQ(SaveKeys::favorGradetList.Load(), (std::vector<int>{4, 1, 0, 0, 0}));
    const auto stored = SaveKeys::slotstates.Load();
    EXPECT_EQ(stored[0].slotStates, Board({{0, 2}, {1, 5}}));
    EXPECT_EQ(stored[2].slotStates, Board({}));
    EXPECT_EQ(stored[3].slotStates.size(), static_cast<size_t>(kSlots));
    EXPECT_EQ(SaveKeys::currentCharNo.Load(), 0);
    EXPECT_EQ(Shown(), Board({{0, 2}, {1, 5}}));
    // One line per fault, each naming its key
    EXPECT_EQ(log.Errors(), 8);
    EXPECT_TRUE(log.Contains("board 3 has 20 slots, not 16; the slots past the board are cut"));
    for (const char* key : {"\"favorabilityList\"", "\"favorGradetList\"", "\"slotstatesList\"", "\"currentCharNo\""})
        EXPECT_TRUE(log.Contains(key)) << key;

    // Mended once: the next visit reads them without a word
    LogCapture again;
    Load();
    EXPECT_EQ(again.Errors(), 0);
}

TEST_F(MergeSceneTest, TokensSavedInLockedSlotsMoveToFreeOnesOrAreLeftOut) {
    // An older build let a drop put tokens under the padlocks (slots 12 to 15)
    std::vector<int> full(kSlots, 1);
    full[13] = 3;
    std::vector<SlotState> boards(5, SlotState{std::vector<int>(kSlots, 0)});
    boards[0].slotStates = Board({{0, 2}, {12, 4}, {15, 1}});
    boards[1].slotStates = full;
    SaveKeys::slotstates.Save(boards);
    Load();
    const auto stored = SaveKeys::slotstates.Load();
    EXPECT_EQ(stored[0].slotStates, Board({{0, 2}, {1, 4}, {2, 1}}));
    std::vector<int> kept(kSlots, 1);
    for (int s = 12; s < kSlots; ++s) kept[static_cast<size_t>(s)] = 0;
    EXPECT_EQ(stored[1].slotStates, kept) << "no free slot: the locked slots' tokens are left out";
    EXPECT_EQ(Shown(), Board({{0, 2}, {1, 4}, {2, 1}}));
    EXPECT_EQ(log.Errors(), 2) << "one line per board";
    EXPECT_TRUE(log.Contains("board 0 has tokens in locked slots: slot 12 level 4 to slot 1, slot 15 level 1 to slot 2"));
}

TEST_F(MergeSceneTest, TheSavedListsAreWrittenInOrderAndReadBack) {
    SaveKeys::gems.Save(4);
    Load();
    Buy();
    fm->GainFavor(12);
    fm->SaveFavorData();
    // A new visit shows what the last one left
    Load();
    EXPECT_EQ(fm->gems, 3);
    EXPECT_EQ(fm->buyCount, 1);
    EXPECT_FLOAT_EQ(fm->GetFavor(), 12);
    EXPECT_EQ(Shown(), Board({{0, 1}}));
    EXPECT_EQ(SaveKeys::slotStateList.Load(), std::vector<int>(kSlots, 0));
    // The record is stored with its field by name
    EXPECT_EQ(temp.store().LoadRaw("slotstatesList")->at("v")[0].at("slotStates").size(), static_cast<size_t>(kSlots));
}

// A kill between two of a board change's saves would leave affection without its board, or a
// token both fed and still on the board: each change reaches the store as one transaction
TEST_F(MergeSceneTest, AMergeAMoveAndAFeedAreEachOneCommit) {
    SaveBoard(0, Board({{0, 2}, {1, 2}}));
    Load();
    struct Step {
        const char* what;
        int from;
        glm::vec2 to;
        std::vector<int> after;
    };
    const Step steps[] = {
        {"merge", 1, SlotAt(0), Board({{0, 3}})},
        {"move", 0, SlotAt(6), Board({{6, 3}})},
        {"feed", 6, Centre(fm->cur_characterImg->gameObject()), Board({})},
    };
    for (const auto& s : steps) {
        const uint64_t before = temp.store().Commits();
        Drag(SlotAt(s.from), s.to);
        EXPECT_EQ(Saved(), s.after) << s.what;
        EXPECT_EQ(temp.store().Commits() - before, 1u) << s.what;
    }
    EXPECT_FLOAT_EQ(SaveKeys::favorabilityList.Load()[0], 15.0f) << "a level 3 token is worth 15";
}

} // namespace
} // namespace velmoro::test
