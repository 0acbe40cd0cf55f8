/*
 * Checks the card loader from two sides: the shipped file must load without an error line and hold
 * the expected starting records, and hand-made texts must parse or be refused with a given
 * message. File, kPlayer and kOpponent put together a small valid text, so a fault can be placed
 * in one entry while the rest stays good. LogCapture has to exist before the load it watches,
 * because the error checks read the lines it has gathered. A refused load must also leave the
 * CardContent passed in as it was.
 */
#include "game/content/CardContent.h"

#include <set>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"

using namespace velmoro;

namespace {

TEST(CardContent, ShippedFileHasTenPlayerAndFourOpponentCharactersWithFourLevelsEach) {
    CardContent cards;
    LogCapture log;
    ASSERT_TRUE(LoadCards(DefaultCardsPath(), cards));
    EXPECT_EQ(log.Errors(), 0);
    // Both sizes are fatal checks, because opponents[3] is read further down and would be out of
    // range in a shorter list.
    ASSERT_EQ(cards.players.size(), 10u);
    ASSERT_EQ(cards.opponents.size(), 4u);
    std::set<std::string> names;
    for (const auto& p : cards.players) {
        names.insert(p.name);
        EXPECT_EQ(p.record, (CardDB{0, {1, 2, 3, 6}, {0, 0, 0, 0}})) << p.name;
    }
    for (const auto& o : cards.opponents) {
        names.insert(o.name);
        EXPECT_EQ(o.record, (OpponentCardDB{{2, 3, 5, 8}, {0, 0, 0, 0}})) << o.name;
    }
    // Player and opponent names went into one set, so 10 + 4 = 14 is reached only if no name
    // repeats, within a list or between the two.
    EXPECT_EQ(names.size(), 14u);
    EXPECT_EQ(cards.PlayerRecords().size(), 10u);
    EXPECT_EQ(cards.OpponentRecords()[3], cards.opponents[3].record);
}

// A minimal valid file with one entry replaced by `player` / `opponent`
std::string File(const std::string& player, const std::string& opponent) {
    // Player "A" is fixed at index 0, so the entry passed in is players[1] and the opponent text
    // starts at opponents[0]. The field paths expected by the fault cases depend on these
    // positions. An empty opponent text gives an empty list.
    return R"({"players": [{"name": "A", "currentCardLevel": 0, "currentCardPower": [1, 2, 3, 6], "currentCardAmount": [0, 0, 0, 0]}, )" +
           player + R"(], "opponents": [)" + opponent + "]}";
}
// The name has to differ from the fixed "A", since a name may be used once across both lists.
const std::string kPlayer =
    R"({"name": "B", "currentCardLevel": 0, "currentCardPower": [1, 2, 3, 6], "currentCardAmount": [0, 0, 0, 0]})";
// An opponent has no currentCardLevel; the loader reports that field as unknown here.
const std::string kOpponent = R"({"name": "O", "currentCardPower": [2, 3, 5, 8], "currentCardAmount": [0, 0, 0, 0]})";

// n opponents, named apart
std::string Characters(int n) {
    std::string list;
    // The first entry gets no separator: n = 2 gives O0 and O1 joined by one comma. The numbered
    // names keep a long list free of duplicates, so its length is the only fault.
    for (int i = 0; i < n; ++i)
        list += (i ? ", " : "") + std::string(R"({"name": "O)") + std::to_string(i) +
                R"(", "currentCardPower": [2, 3, 5, 8], "currentCardAmount": [0, 0, 0, 0]})";
    return list;
}

TEST(CardContent, MinimalFileParses) {
    CardContent cards;
    ASSERT_TRUE(ParseCards(File(kPlayer, kOpponent), "cards.json", cards));
    EXPECT_EQ(cards.players[1].name, "B");
    EXPECT_EQ(cards.opponents[0].record.currentCardPower[3], 8);
}

TEST(CardContent, FaultyFileIsRefusedWithTheFieldAndTheProblem) {
    // The text is a whole file, while the error may be just the beginning of the logged message:
    // the negative amount case stops before the range that the too large amount case spells out.
    struct Case {
        const char* what;
        std::string text;
        std::string error;   // expected in one error line, after "cards: cards.json: "
    };
    // Limits are tried just past their edge. Level 4 follows the four levels 0 to 3, and a name of
    // 65 letters is one byte over 64. kMaxCharacters + 1 must come to 65, because the expected
    // message has that number written out; changing the constant means changing the message here
    // too.
    const Case cases[] = {
        {"not JSON", "{players: [", "(file): not valid JSON"},
        {"no players", R"({"opponents": [)" + kOpponent + "]}", "players: missing"},
        {"empty opponents", File(kPlayer, ""), "opponents: missing"},
        {"three powers",
         File(R"({"name": "B", "currentCardLevel": 0, "currentCardPower": [1, 2, 3], "currentCardAmount": [0, 0, 0, 0]})",
              kOpponent),
         "players[1].currentCardPower: needs 4 entries"},
        {"five amounts",
         File(kPlayer, R"({"name": "O", "currentCardPower": [2, 3, 5, 8], "currentCardAmount": [0, 0, 0, 0, 0]})"),
         "opponents[0].currentCardAmount: needs 4 entries"},
        {"negative amount",
         File(R"({"name": "B", "currentCardLevel": 0, "currentCardPower": [1, 2, 3, 6], "currentCardAmount": [0, -1, 0, 0]})",
              kOpponent),
         "players[1].currentCardAmount[1]: must be a whole number"},
        {"level out of range",
         File(R"({"name": "B", "currentCardLevel": 4, "currentCardPower": [1, 2, 3, 6], "currentCardAmount": [0, 0, 0, 0]})",
              kOpponent),
         "players[1].currentCardLevel: must be a card level"},
        {"duplicate name across lists",
         File(kPlayer, R"({"name": "A", "currentCardPower": [2, 3, 5, 8], "currentCardAmount": [0, 0, 0, 0]})"),
         "opponents[0].name: \"A\" is already the name"},
        {"missing name",
         File(R"({"currentCardLevel": 0, "currentCardPower": [1, 2, 3, 6], "currentCardAmount": [0, 0, 0, 0]})", kOpponent),
         "players[1].name: missing"},
        {"level on an opponent",
         File(kPlayer,
              R"({"name": "O", "currentCardLevel": 0, "currentCardPower": [2, 3, 5, 8], "currentCardAmount": [0, 0, 0, 0]})"),
         "opponents[0].currentCardLevel: unknown field"},
        {"a count no addition may pass",
         File(R"({"name": "B", "currentCardLevel": 0, "currentCardPower": [1, 2, 3, 6], "currentCardAmount": [2147483647, 0, 0, 0]})",
              kOpponent),
         "players[1].currentCardAmount[0]: must be a whole number, 0 to 1000000"},
        {"more characters than the screens show", File(kPlayer, Characters(kMaxCharacters + 1)),
         "opponents: 65 characters are more than the game shows"},
        {"a name longer than a label", File(kPlayer, R"({"name": ")" + std::string(65, 'n') + R"(", "currentCardPower": [2, 3, 5, 8], "currentCardAmount": [0, 0, 0, 0]})"),
         "opponents[0].name: must be a non-empty string of at most 64 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CardContent cards;
        // A player placed here beforehand shows whether a refused parse touches its output:
        // afterwards there must still be one player, named "kept".
        cards.players.push_back({"kept", {}});
        LogCapture log;
        EXPECT_FALSE(ParseCards(c.text, "cards.json", cards));
        // The failure text shows the first logged line, and the empty check keeps index 0 from
        // being read when nothing was logged.
        EXPECT_TRUE(log.Contains("cards: cards.json: " + c.error)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        // A refused file changes nothing
        ASSERT_EQ(cards.players.size(), 1u);
        EXPECT_EQ(cards.players[0].name, "kept");
    }
}

TEST(CardContent, MissingFileIsAnErrorNamingIt) {
    CardContent cards;
    LogCapture log;
    // The folder does not exist, so opening fails before there is any text to parse. The message
    // carries the full path as it was passed in.
    EXPECT_FALSE(LoadCards("/nonexistent/cards.json", cards));
    EXPECT_TRUE(log.Contains("cards: /nonexistent/cards.json: cannot open the file"));
}

} // namespace
