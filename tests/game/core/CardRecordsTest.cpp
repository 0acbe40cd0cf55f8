/*
 * Tests that character records come back from the save store as they went in, and that a stored
 * list which doesn't fit the content is mended on load. The tests work on a store in a fresh
 * directory, writing typed values through SaveKeys or raw JSON under a type tag. The default
 * records passed to the load set the number of characters and supply what the stored list lacks.
 * After a load the tests compare the returned list, the log and what the store now holds, because
 * mending also writes back.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "game/core/SaveKeys.h"
#include "tests/support/TempStore.h"

using namespace velmoro;
using nlohmann::json;

namespace {

class CardRecordsTest : public ::testing::Test {
protected:
    test::TempStore temp;
    // Members are initialised in declaration order, so temp has already opened its directory when
    // this is bound.
    SaveStore& store = temp.store();
    // Three characters as the content starts them
    const std::vector<CardDB> defaults = std::vector<CardDB>(3, CardDB{0, {1, 2, 3, 6}, {0, 0, 0, 0}});

    // Reads through the key without passing defaults, so it shows what LoadCardDBs wrote back.
    std::vector<CardDB> Stored() { return SaveKeys::CardDBs.Load(); }
};

// The raw entry holds its value under "v". The dump is compared as whole text, which works because
// nlohmann::json sorts object keys: amount comes before level and power, whatever order the fields
// were written in.
TEST_F(CardRecordsTest, RecordsAreStoredByContent) {
    std::vector<CardDB> records = {{2, {1, 2, 3, 6}, {4, 1, 0, 0}}, {0, {1, 2, 3, 6}, {0, 0, 0, 1}}};
    SaveKeys::CardDBs.Save(records);
    records[0].currentCardAmount[0] = 99;   // the store keeps what was saved

    std::vector<CardDB> loaded = SaveKeys::CardDBs.Load();
    EXPECT_EQ(loaded[0].currentCardAmount[0], 4);
    loaded[1].currentCardLevel = 3;   // loading hands out new records
    EXPECT_EQ(SaveKeys::CardDBs.Load()[1].currentCardLevel, 0);

    // Field names as the save tool shows them
    EXPECT_EQ((*store.LoadRaw("CardDB"))["v"][0].dump(),
              R"({"currentCardAmount":[4,1,0,0],"currentCardLevel":2,"currentCardPower":[1,2,3,6]})");
    SaveKeys::OpponentCardDBs.Save({{{2, 3, 5, 8}, {0, 2, 0, 1}}});
    EXPECT_EQ(SaveKeys::OpponentCardDBs.Load(), (std::vector<OpponentCardDB>{{{2, 3, 5, 8}, {0, 2, 0, 1}}}));
}

// LoadOr hands back the fallback and leaves the key absent, while LoadOrSave stores it. Once 12
// has been saved, the fallback 0 no longer matters.
TEST_F(CardRecordsTest, KeysWithDefaultsWriteOnlyWhenAskedTo) {
    EXPECT_EQ(SaveKeys::TmpStageNum.LoadOr(0), 0);
    EXPECT_FALSE(SaveKeys::TmpStageNum.Exists());
    EXPECT_EQ(SaveKeys::gems.LoadOrSave(0), 0);
    EXPECT_TRUE(SaveKeys::gems.Exists());
    SaveKeys::gems.Save(12);
    EXPECT_EQ(SaveKeys::gems.LoadOrSave(0), 12);
}

TEST_F(CardRecordsTest, ValidListLoadsAsStoredWithoutBeingWrittenAgain) {
    std::vector<CardDB> saved = {{1, {1, 2, 3, 6}, {2, 1, 0, 0}}, {2, {1, 2, 3, 6}, {0, 0, 3, 0}}, {3, {1, 2, 3, 6}, {0, 0, 0, 1}}};
    // An untyped list, as the save tool writes it: a save-back would retag it
    store.SaveRaw("CardDB", "list", SaveType<std::vector<CardDB>>::Encode(saved));
    // Opened after the raw save, so the error count belongs to the load.
    LogCapture log;
    EXPECT_EQ(LoadCardDBs(defaults), saved);
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ((*store.LoadRaw("CardDB"))["t"], "list");
}

// Mending goes field by field, so one bad value doesn't cost the rest of the record. Amounts {7,
// 8, 9} gain a trailing 0, powers {4, 5, 6, 7, 8} lose the 8, and a count of -2 becomes 0. Level 7
// becomes 0, not the nearest level 3, and it isn't worked out from the amounts, which stay {5, 4,
// 3, 2}.
TEST_F(CardRecordsTest, DamagedOrShortListsAreMendedKeepingEveryValidValueAndSavedBack) {
    // Level and amounts differ from the defaults, so a record that was wrongly replaced by a fresh
    // one would fail the comparison.
    const json good = {{"currentCardLevel", 2}, {"currentCardPower", {1, 2, 3, 6}}, {"currentCardAmount", {5, 4, 3, 2}}};
    const CardDB goodRecord{2, {1, 2, 3, 6}, {5, 4, 3, 2}};
    const CardDB fresh = defaults[0];
    // The error text is the end of the message; the loop puts the save prefix and the key name in
    // front of it.
    struct Case {
        const char* what;
        std::string tag;   // empty: the key is absent
        json stored;
        std::vector<CardDB> expected;
        const char* error;
    };
    const Case cases[] = {
        {"fewer characters (older build)", "list:CardDB", json::array({good, good}), {goodRecord, goodRecord, fresh},
         "has 2 records for 3 characters"},
        {"more characters than the game has", "list:CardDB", json::array({good, good, good, good}),
         {goodRecord, goodRecord, goodRecord}, "has 4 records for 3 characters; the extra ones are left out"},
        {"three amounts", "list:CardDB",
         json::array({good, {{"currentCardLevel", 1}, {"currentCardPower", {1, 2, 3, 6}}, {"currentCardAmount", {7, 8, 9}}}, good}),
         {goodRecord, {1, {1, 2, 3, 6}, {7, 8, 9, 0}}, goodRecord}, "record 1: currentCardAmount has 3 entries, not 4"},
        {"five powers", "list:CardDB",
         json::array({{{"currentCardLevel", 1}, {"currentCardPower", {4, 5, 6, 7, 8}}, {"currentCardAmount", {1, 1, 1, 1}}}, good, good}),
         {{1, {4, 5, 6, 7}, {1, 1, 1, 1}}, goodRecord, goodRecord}, "record 0: currentCardPower has 5 entries"},
        {"negative count", "list:CardDB",
         json::array({good, good, {{"currentCardLevel", 0}, {"currentCardPower", {1, 2, 3, 6}}, {"currentCardAmount", {3, -2, 1, 0}}}}),
         {goodRecord, goodRecord, {0, {1, 2, 3, 6}, {3, 0, 1, 0}}}, "record 2: currentCardAmount[1] is -2"},
        {"level beyond the top card", "list:CardDB",
         json::array({{{"currentCardLevel", 7}, {"currentCardPower", {1, 2, 3, 6}}, {"currentCardAmount", {5, 4, 3, 2}}}, good, good}),
         {{0, {1, 2, 3, 6}, {5, 4, 3, 2}}, goodRecord, goodRecord}, "record 0: currentCardLevel 7 is not a card level"},
        {"an entry that is not a record", "list:CardDB", json::array({good, 5, good}), {goodRecord, fresh, goodRecord},
         "record 1 is not a record"},
        {"missing field", "list:CardDB",
         json::array({good, good, {{"currentCardLevel", 1}, {"currentCardAmount", {1, 0, 0, 0}}}}),
         {goodRecord, goodRecord, {1, {1, 2, 3, 6}, {1, 0, 0, 0}}}, "record 2: currentCardPower is missing"},
        {"a value of another type", "int", 4, {fresh, fresh, fresh}, "holds a value of type int, not a list of CardDB"},
        {"absent while the stage number exists", "", nullptr, {fresh, fresh, fresh}, "is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store. Without clearing, the case with an absent key would find the
        // list left by the case before it.
        store.Clear();
        if (!c.tag.empty()) store.SaveRaw("CardDB", c.tag, c.stored);
        LogCapture log;
        EXPECT_EQ(LoadCardDBs(defaults), c.expected);
        EXPECT_TRUE(log.Contains(std::string("save: \"CardDB\" ") + c.error));
        // What was mended is stored at once, so every later reader sees the same list
        EXPECT_EQ(Stored(), c.expected);
    }
}

TEST_F(CardRecordsTest, OpponentListsAreMendedTheSameWay) {
    const std::vector<OpponentCardDB> opponents(2, OpponentCardDB{{2, 3, 5, 8}, {0, 0, 0, 0}});
    store.SaveRaw("OpponentCardDB", "list:OpponentCardDB",
                  json::array({{{"currentCardPower", {2, 3, 5, 8}}, {"currentCardAmount", {1, -1, 2}}}}));
    LogCapture log;
    // The stored {1, -1, 2} turns into {1, 0, 2, 0}: the negative count becomes 0 and the missing
    // fourth entry is filled. The second opponent isn't stored at all and comes whole from the
    // defaults.
    const std::vector<OpponentCardDB> expected = {{{2, 3, 5, 8}, {1, 0, 2, 0}}, {{2, 3, 5, 8}, {0, 0, 0, 0}}};
    EXPECT_EQ(LoadOpponentCardDBs(opponents), expected);
    EXPECT_EQ(log.Errors(), 3);   // one character short, a negative count, a short list
    EXPECT_EQ(SaveKeys::OpponentCardDBs.Load(), expected);
}

} // namespace
