#include <climits>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "game/core/MergeKeys.h"
#include "game/core/SaveKeys.h"
#include "tests/support/TempStore.h"

using namespace velmoro;

namespace {

class StoredRangesTest : public ::testing::Test {
protected:
    test::TempStore temp;
    SaveStore& store = temp.store();
};

// Hand-edited counts and flags load inside the range the game can index with and add to, and the
// mended value is what the store holds afterwards
TEST_F(StoredRangesTest, OutOfRangeValuesLoadAsTheNearestSoundOneWrittenBack) {
    struct Case {
        SaveKey<int> key;
        int stored, loaded;
    };
    const Case cases[] = {
        {SaveKeys::StageNum, -1, 0},
        {SaveKeys::StageNum, INT_MAX, kMaxStageNum},
        {SaveKeys::StageNum, 12, 12},
        {SaveKeys::gems, INT_MAX, kMaxGems},
        {SaveKeys::gems, INT_MIN, -kMaxGems},
        {SaveKeys::gems, -2, -2},   // spending has no floor
        {SaveKeys::IsTradeUI, 7, 1},
        {SaveKeys::buyCount, -5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key.name) + " " + std::to_string(c.stored));
        store.Save(c.key.name, c.stored);
        LogCapture log;
        EXPECT_EQ(c.key.Load(), c.loaded);
        EXPECT_EQ(log.Errors(), c.stored == c.loaded ? 0 : 1);
        EXPECT_EQ(store.Load<int>(c.key.name), c.loaded);
        EXPECT_EQ(log.Errors(), c.stored == c.loaded ? 0 : 1) << "told once";
    }
    store.Save("Percentage", 40.0f);
    EXPECT_EQ(SaveKeys::Percentage.Load(), 1.0f);
}

TEST_F(StoredRangesTest, APendingReplayMustBeOneOfTheCharacters) {
    EXPECT_EQ(LoadPendingReplay(3), 0);
    EXPECT_FALSE(SaveKeys::TmpStageNum.Exists()) << "absent stays absent";
    for (int stored : {99, -1, 3}) {
        SaveKeys::TmpStageNum.Save(stored);
        LogCapture log;
        EXPECT_EQ(LoadPendingReplay(3), 0) << stored;
        EXPECT_TRUE(log.Contains("\"TmpStageNum\" is " + std::to_string(stored))) << stored;
        EXPECT_EQ(SaveKeys::TmpStageNum.Load(), 0);
    }
    SaveKeys::TmpStageNum.Save(2);
    EXPECT_EQ(LoadPendingReplay(3), 2);
}

TEST_F(StoredRangesTest, HugeCardCountsAreHeldWhereAdditionsCannotWrap) {
    const std::vector<CardDB> defaults(1, CardDB{0, {1, 2, 3, 6}, {0, 0, 0, 0}});
    // A hand edit: the game itself never saves a count past the cap
    store.Save<std::vector<CardDB>>("CardDB", {CardDB{0, {1, 2, 3, 6}, {INT_MAX, 5, 0, 0}}});
    LogCapture log;
    const auto loaded = LoadCardDBs(defaults);
    EXPECT_EQ(loaded[0].currentCardAmount, (std::vector<int>{kMaxCardAmount, 5, 0, 0}));
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(SaveKeys::CardDBs.Load()[0].currentCardAmount[0], kMaxCardAmount);
}

// What the game saves is always what its next load takes as it is: a stage, a gem balance or a
// card count that reached its bound is saved at the bound, not one past it
TEST_F(StoredRangesTest, ValuesPastTheirBoundAreSavedAtTheBound) {
    struct Case {
        SaveKey<int> key;
        int saved, stored;
    };
    const Case cases[] = {
        {SaveKeys::StageNum, kMaxStageNum + 1, kMaxStageNum},
        {SaveKeys::gems, kMaxGems + 5, kMaxGems},
        {SaveKeys::gems, -kMaxGems - 5, -kMaxGems},
        {SaveKeys::buyCount, 4, 3},
        {SaveKeys::TmpStageNum, INT_MAX, INT_MAX},   // no range: kept as given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key.name) + " " + std::to_string(c.saved));
        c.key.Save(c.saved);
        EXPECT_EQ(store.Load<int>(c.key.name), c.stored);
    }
    const std::vector<CardDB> defaults(2, CardDB{0, {1, 2, 3, 6}, {0, 0, 0, 0}});
    std::vector<CardDB> cards = defaults;
    cards[0].currentCardAmount = {kMaxCardAmount + 1, kMaxCardAmount, 3, 0};
    SaveKeys::CardDBs.Save(cards);
    LogCapture log;
    EXPECT_EQ(LoadCardDBs(defaults)[0].currentCardAmount,
              (std::vector<int>{kMaxCardAmount, kMaxCardAmount, 3, 0}));
    EXPECT_EQ(log.Errors(), 0) << "the load found nothing to mend";
}

TEST(SaturatedAdd, HoldsInsideItsLimit) {
    EXPECT_EQ(SaturatedAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(SaturatedAdd(-INT_MAX, -1), -INT_MAX);
    EXPECT_EQ(SaturatedAdd(-INT_MAX, -INT_MAX), -INT_MAX);
    EXPECT_EQ(SaturatedAdd(5, -7), -2);
    EXPECT_EQ(SaturatedAdd(kMaxGems - 3, 26, kMaxGems), kMaxGems);
}

} // namespace
