/*
 * Runs the merge loader on the shipped file and on small hand-made texts, and checks the values it
 * fills in or the error line it logs. The loader needs the names of the player characters, so the
 * shipped check loads the cards first and hands their names on. File joins a character list with a
 * board and an initial part, which lets a case swap one part and keep the others. A refused text
 * must leave the output object unchanged.
 */
#include "game/content/MergeContent.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "game/content/CardContent.h"

using namespace velmoro;

namespace {

// The names accepted for merge characters in the hand-made texts. "C" has no merge entry, as the
// roster may be longer than the character list; "Zed" is outside it and is refused.
const std::vector<std::string> kRoster = {"A", "B", "C"};

TEST(MergeContent, ShippedFileHasFiveRosterCharactersWithRisingTokenSets) {
    CardContent cards;
    ASSERT_TRUE(LoadCards(DefaultCardsPath(), cards));
    std::vector<std::string> roster;
    // Taking the roster from the shipped cards ties the two files together: renaming a player in
    // one of them alone makes LoadMerge fail here.
    for (const auto& p : cards.players) roster.push_back(p.name);
    MergeContent m;
    LogCapture log;
    ASSERT_TRUE(LoadMerge(DefaultMergePath(), roster, m));
    EXPECT_EQ(log.Errors(), 0);
    ASSERT_EQ(m.characters.size(), 5u);
    // The last grade target, 240, is the same number as the maxFavor expected of the characters
    // below, so the two have to be changed together.
    EXPECT_EQ(m.favorGradeTargetList, (std::vector<float>{0, 60, 120, 180, 240}));
    EXPECT_EQ(m.spawnCosts[1], 1);
    for (const auto& c : m.characters) {
        EXPECT_EQ(c.maxFavor, 240.0f);
        ASSERT_EQ(c.tokens.size(), 5u);
    }
    // There is one list of slot states per character, and the first is checked to be as long as
    // the board has slots.
    EXPECT_EQ(m.slotstatesList.size(), 5u);
    EXPECT_EQ(m.slotstatesList[0].slotStates.size(), static_cast<size_t>(m.slots));
}

// A valid file for two characters on a three-slot board, with one part replaced
std::string File(const std::string& characters, const std::string& rest) {
    // The rest is pasted in before the closing brace, so it must not end in a comma. The grade
    // targets and spawn costs are fixed here, which is why the cases about those two write out the
    // whole object.
    return R"({"characters": [)" + characters + R"(], "favorGradeTargetList": [0, 10], "spawnCosts": [0, 1], )" + rest + "}";
}
const std::string kTwo =
    R"({"name": "A", "maxFavor": 10, "tokens": [{"level": 1, "favorValue": 1}, {"level": 2, "favorValue": 3}]},
       {"name": "B", "maxFavor": 10, "tokens": [{"level": 1, "favorValue": 2}]})";
// Slots count from 0, so locking 2 closes the last of the three. The trailing comma is there
// because an initial part follows.
const std::string kBoard = R"("board": {"slots": 3, "locked": [2]}, )";
// The slot lists have one row per character and one number per slot. Slot 2 is 0 in both rows,
// because a locked slot has to start empty.
const std::string kInitial =
    R"("initial": {"favorabilityList": [0, 0], "favorGradetList": [0, 0], "slotStateList": [], "slotstatesList": [[0, 2, 0], [1, 0, 0]]})";

TEST(MergeContent, AValidFileParses) {
    MergeContent m;
    ASSERT_TRUE(ParseMerge(File(kTwo, kBoard + kInitial), "merge.json", kRoster, m));
    EXPECT_TRUE(m.IsLocked(2));
    EXPECT_EQ(m.slotstatesList[0].slotStates, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(m.characters[0].tokens[1].favorValue, 3);
}

TEST(MergeContent, AFaultyFileIsRefusedWithTheFieldAndTheProblem) {
    struct Case {
        std::string text, error;
    };
    // A complete character, valid by itself; listing it twice makes the repeated name the fault.
    const std::string one = R"({"name": "A", "maxFavor": 10, "tokens": [{"level": 1, "favorValue": 1}]})";
    // Cases with a single character still use kInitial, whose lists are made for two, so the
    // expected line need not be the only one logged. The check therefore looks for that line and
    // does not count errors. In the slot state case 3 is refused with the range 0 to 2, and "A"
    // has tokens of levels 1 and 2.
    const Case cases[] = {
        {"[", "(file): not valid JSON"},
        {File(R"({"name": "Zed", "maxFavor": 10, "tokens": [{"level": 1, "favorValue": 1}]})", kBoard + kInitial),
         "characters[0].name: must be the name of a player character"},
        {File(one + ", " + one, kBoard + kInitial), "characters[1].name: \"A\" is already a merge character"},
        {File(R"({"name": "A", "maxFavor": 10, "tokens": [{"level": 2, "favorValue": 1}]})", kBoard + kInitial),
         "characters[0].tokens[0].level: must be 1"},
        {File(R"({"name": "A", "maxFavor": 10, "tokens": [{"level": 1, "favorValue": 5}, {"level": 2, "favorValue": 5}]})",
              kBoard + kInitial),
         "characters[0].tokens[1].favorValue: must be more than the level below's"},
        {File(R"({"name": "A", "maxFavor": 0, "tokens": [{"level": 1, "favorValue": 1}]})", kBoard + kInitial),
         "characters[0].maxFavor: must be more than 0"},
        {File(kTwo, R"("board": {"slots": 3, "locked": [0, 1, 2]}, )" + kInitial), "board.locked: leaves no slot open"},
        {File(kTwo, kBoard + R"("initial": {"favorabilityList": [0], "favorGradetList": [0, 0], "slotStateList": [], "slotstatesList": [[0, 0, 0], [0, 0, 0]]})"),
         "initial.favorabilityList: needs 2 entries, one per character"},
        {File(kTwo, kBoard + R"("initial": {"favorabilityList": [0, 0], "favorGradetList": [0, 0], "slotStateList": [], "slotstatesList": [[0, 3, 0], [0, 0, 0]]})"),
         "initial.slotstatesList[0][1]: must be a whole number, 0 to 2"},
        {File(kTwo, kBoard + R"("initial": {"favorabilityList": [0, 0], "favorGradetList": [0, 0], "slotStateList": [], "slotstatesList": [[0, 0, 1], [0, 0, 0]]})"),
         "initial.slotstatesList[0][2]: a locked slot starts empty"},
        {R"({"characters": [)" + kTwo + R"(], "favorGradeTargetList": [0, 10], "spawnCosts": [0], )" + kBoard + kInitial + "}",
         "spawnCosts: needs at least 2 entries"},
        {R"({"characters": [)" + kTwo + R"(], "favorGradeTargetList": [10, 5], "spawnCosts": [0, 1], )" + kBoard + kInitial + "}",
         "favorGradeTargetList[1]: must be more than the grade below's"},
    };
    for (const auto& c : cases) {
        MergeContent m;
        // The texts use a board of 3 slots, so 99 would be lost if the loader wrote to its output
        // before refusing the file.
        m.slots = 99;
        LogCapture log;
        EXPECT_FALSE(ParseMerge(c.text, "merge.json", kRoster, m)) << c.error;
        EXPECT_TRUE(log.Contains("merge: merge.json: " + c.error)) << c.error;
        EXPECT_EQ(m.slots, 99) << "untouched";
    }
}

} // namespace
