/*
 * Runs the save command-line tool in process on a temporary directory and checks its exit code,
 * output and error text. Tests that need data write it through the typed API with GameSaves, call
 * Tool, then read back with get or through a newly opened SaveStore. The codes under test are 0
 * for success, 1 when a read finds something missing or unreadable, and 2 for a refused write or a
 * malformed command. An open SaveStore counts as a running game, so it has to be closed before set
 * is called.
 */
#include "engine/save/SaveTool.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/platform/Log.h"
#include "engine/save/SaveStore.h"
#include "tests/engine/save/SaveTestSupport.h"

using namespace velmoro;
using velmoro::test::Probe;
using velmoro::test::TempDir;

namespace {

// The keys handed to the tool as the game's own: set takes them without --new even when they are
// not stored yet, and its refusal of an unknown key lists them in this order.
const std::vector<std::string> kKnown = {"StageNum", "gems", "Percentage", "isCardPackOpened", "CardDB"};

struct ToolRun {
    int exit;
    std::string out, err;
};

class SaveToolTest : public ::testing::Test {
protected:
    // The arguments start at the command word, with no program name in front.
    ToolRun Tool(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int exit = RunSaveTool(args, dir.path(), kKnown, out, err);
        return {exit, out.str(), err.str()};
    }
    // Values written by the game, through the typed API
    void GameSaves() {
        // Local, so that the store is closed again on return; a set run while it was open would be
        // refused.
        SaveStore store;
        // A failed ASSERT returns from this helper only, and the calling test carries on.
        ASSERT_TRUE(store.Open(dir.path()));
        store.Save("gems", 5);
        store.Save("Percentage", 0.333f);
        store.Save("isCardPackOpened", true);
        store.Save("name", std::string("text"));
        store.Save("favorGradetList", std::vector<int>{1, 2});
        store.Save("favorabilityList", std::vector<float>{0.1f, 2});
        store.Save("CardDB", std::vector<Probe>{{0, {1, 2, 3, 6}, 0.5f, "Mira"}});
    }

    // The framework builds a new fixture for each test, so no test sees another's store.
    TempDir dir;
};

TEST_F(SaveToolTest, DumpAndGetPrintPlainJsonSortedByKey) {
    GameSaves();
    const ToolRun dump = Tool({"dump"});
    EXPECT_EQ(dump.exit, 0);
    // Keys sort by byte value, so capitals come first: "Percentage" precedes "favorGradetList",
    // which precedes "favorabilityList" because G is below a. A float prints in its short form,
    // 0.333, not as the longer digits of the widened double, and a whole one in a float list keeps
    // its ".0".
    EXPECT_EQ(dump.out,
              "CardDB [{\"level\": 0, \"name\": \"Mira\", \"power\": [1, 2, 3, 6], \"weight\": 0.5}]\n"
              "Percentage 0.333\n"
              "favorGradetList [1, 2]\n"
              "favorabilityList [0.1, 2.0]\n"
              "gems 5\n"
              "isCardPackOpened true\n"
              "name \"text\"\n");
    EXPECT_EQ(Tool({"get", "Percentage"}).out, "0.333\n");
    // Known to the game but never saved by GameSaves: that is a failed read with exit 1, not a
    // usage error.
    const ToolRun absent = Tool({"get", "StageNum"});
    EXPECT_EQ(absent.exit, 1);
    EXPECT_EQ(absent.out, "");
}

TEST_F(SaveToolTest, SetKeepsAStoredKeysTypeAndRefusesWhatDoesNotFit) {
    GameSaves();
    struct Case {
        const char* key;
        const char* json;
        int exit;
        const char* after;   // what get prints afterwards
    };
    // The cases share one store and run in order, so each expected value rests on the writes
    // before it: gems becomes 12 and stays 12 through the refusals. 3000000000 is above the int
    // limit of 2147483647 and 1e300 above the float limit of about 3.4e38. A plain float is
    // normalised, 1 to 1.0, while a weight of 1 inside a record is kept as written; only the field
    // order changes.
    const Case cases[] = {
        {"gems", "12", 0, "12"},
        {"gems", "1.5", 2, "12"},
        {"gems", "\"12\"", 2, "12"},
        {"gems", "3000000000", 2, "12"},
        {"Percentage", "0.25", 0, "0.25"},
        {"Percentage", "1", 0, "1.0"},   // still a float
        {"Percentage", "1e300", 2, "1.0"},
        {"isCardPackOpened", "0", 2, "true"},
        {"favorGradetList", "[3, 4, 5]", 0, "[3, 4, 5]"},
        {"favorGradetList", "[1.5]", 2, "[3, 4, 5]"},
        {"favorabilityList", "[1, 0.7]", 0, "[1.0, 0.7]"},
        {"CardDB", R"([{"level": 2, "power": [1], "weight": 1, "name": "Ada"}, {"level": 1, "power": [], "weight": 0.25, "name": "Bo"}])", 0,
         R"([{"level": 2, "name": "Ada", "power": [1], "weight": 1}, {"level": 1, "name": "Bo", "power": [], "weight": 0.25}])"},
        {"CardDB", R"([{"level": 2, "power": [1], "weight": 1}])", 2, nullptr},                       // a field missing
        {"CardDB", R"([{"level": 2.5, "power": [1], "weight": 1, "name": "Ada"}])", 2, nullptr},      // float for an int
        {"CardDB", R"([{"level": 2, "power": ["a"], "weight": 1, "name": "Ada"}])", 2, nullptr},      // wrong list element
        {"CardDB", "{}", 2, nullptr},
        {"gems", "not json", 2, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.json);
        const ToolRun set = Tool({"set", c.key, c.json});
        EXPECT_EQ(set.exit, c.exit);
        // Holds both ways: a refusal must explain itself, and a success must leave the error
        // stream empty.
        EXPECT_EQ(set.err.empty(), c.exit == 0) << set.err;
        // The refused CardDB cases have no expected text here; the typed load at the end shows
        // that the last accepted list survived them.
        if (c.after) {
            EXPECT_EQ(Tool({"get", c.key}).out, std::string(c.after) + "\n");
        }
    }
    // The game reads what the tool wrote, with no complaint
    SaveStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.Load<int>("gems"), 12);
    EXPECT_EQ(store.Load<float>("Percentage"), 1.0f);
    EXPECT_EQ(store.Load<std::vector<float>>("favorabilityList"), (std::vector<float>{1, 0.7f}));
    // Ada's weight is stored as the integer 1 and still has to decode into a float field.
    EXPECT_EQ(store.Load<std::vector<Probe>>("CardDB"),
              (std::vector<Probe>{{2, {1}, 1, "Ada"}, {1, {}, 0.25f, "Bo"}}));
}

TEST_F(SaveToolTest, NewKeyTakesTheTypeItsJsonSays) {
    struct Case {
        const char* key;
        const char* json;
        int exit;
        // Called only after all the cases have been written, so a check also shows that later
        // writes left its key alone.
        std::function<bool(SaveStore&)> loads;
    };
    // The store starts out empty, so the JSON alone decides the type. One fraction makes a whole
    // list float, as in [1, 2.5], and an empty list stays untyped, so it loads even as a list of
    // Probe. Exists is asked beside the false flag and the empty list, since those values alone
    // would not prove that a key was stored.
    const Case cases[] = {
        {"StageNum", "4", 0, [](SaveStore& s) { return s.Load<int>("StageNum") == 4; }},
        {"Percentage", "0.333", 0, [](SaveStore& s) { return s.Load<float>("Percentage") == 0.333f; }},
        {"flag", "false", 0, [](SaveStore& s) { return s.Exists("flag") && !s.Load<bool>("flag"); }},
        {"name", "\"Ada\"", 0, [](SaveStore& s) { return s.Load<std::string>("name") == "Ada"; }},
        {"ints", "[1, 2]", 0, [](SaveStore& s) { return s.Load<std::vector<int>>("ints") == std::vector<int>{1, 2}; }},
        {"floats", "[1, 2.5]", 0,
         [](SaveStore& s) { return s.Load<std::vector<float>>("floats") == std::vector<float>{1, 2.5f}; }},
        {"none", "[]", 0, [](SaveStore& s) { return s.Exists("none") && s.Load<std::vector<Probe>>("none").empty(); }},
        {"CardDB", R"([{"level": 1, "power": [2], "weight": 0.5, "name": "Bo"}])", 0,
         [](SaveStore& s) { return s.Load<std::vector<Probe>>("CardDB") == std::vector<Probe>{{1, {2}, 0.5f, "Bo"}}; }},
        {"object", "{\"a\": 1}", 2, [](SaveStore& s) { return !s.Exists("object"); }},
        {"null", "null", 2, [](SaveStore& s) { return !s.Exists("null"); }},
        {"mixed", "[1, \"a\"]", 2, [](SaveStore& s) { return !s.Exists("mixed"); }},
    };
    // All the writes come before the store is opened below, because set refuses to work beside an
    // open one.
    for (const auto& c : cases) EXPECT_EQ(Tool({"set", c.key, c.json, "--new"}).exit, c.exit) << c.key;
    SaveStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    for (const auto& c : cases) EXPECT_TRUE(c.loads(store)) << c.key;
    // Needed before the next set, which would otherwise be refused for a store in use.
    store.Close();
    // An untyped list narrows when it gets elements
    EXPECT_EQ(Tool({"set", "none", "[7]"}).exit, 0);
    // The 7 has made it a list of ints, so a fraction no longer fits.
    EXPECT_EQ(Tool({"set", "none", "[0.5]"}).exit, 2);
}

TEST_F(SaveToolTest, MalformedCommandsAreUsageErrors) {
    // In order: no command, a missing key, a missing value, an argument too many and an unknown
    // command.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"get"}, {"set", "gems"}, {"dump", "x"}, {"drop", "gems"}}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.exit, 2);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
}

// Every file of a directory with its content, to show that nothing changed
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Binary mode keeps the bytes exact, and the file name as map key makes an added or
        // removed file show up in the comparison as well.
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return files;
}

TEST_F(SaveToolTest, ReadingAMissingOrDamagedStoreReportsItAndChangesNothing) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"dump"}, {"get", "gems"}}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.exit, 1);
        EXPECT_EQ(run.err, "save: no store in \"" + dir.path().string() + "\"\n");
        // Opening for reading must not create a database as a side effect, and the second command
        // still has to find the directory empty.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    // Long enough to be a database page, but without the header SQLite expects. The stream is a
    // temporary, so the file is flushed and closed before the snapshot is taken.
    std::ofstream(dir.path() / "save.db", std::ios::binary) << std::string(4096, 'x');
    const auto before = Snapshot(dir.path());
    for (const auto& args : std::vector<std::vector<std::string>>{{"dump"}, {"get", "gems"}}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.exit, 1);
        EXPECT_NE(run.err.find("is not a usable store"), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
}

TEST_F(SaveToolTest, ReadsWhileAGameRunsButDoesNotWrite) {
    SaveStore game;
    ASSERT_TRUE(game.Open(dir.path()));
    game.Save("gems", 5);
    EXPECT_EQ(Tool({"get", "gems"}).out, "5\n");
    EXPECT_EQ(Tool({"dump"}).out, "gems 5\n");
    const ToolRun set = Tool({"set", "gems", "9"});
    EXPECT_EQ(set.exit, 2);
    EXPECT_NE(set.err.find("a game is using the store"), std::string::npos) << set.err;
    // Read through the store that stayed open throughout, to show that the refused 9 never reached
    // it.
    EXPECT_EQ(game.Load<int>("gems"), 5);
}

TEST_F(SaveToolTest, SetRefusesAnUnknownKeyUnlessToldItIsNew) {
    GameSaves();
    const ToolRun typo = Tool({"set", "StageNumm", "3"});
    EXPECT_EQ(typo.exit, 2);
    EXPECT_EQ(typo.err, "save: \"StageNumm\" is not a key of the game (StageNum, gems, Percentage, isCardPackOpened, "
                        "CardDB); add --new to create it\n");
    // The refused set must not have left the key behind.
    EXPECT_EQ(Tool({"get", "StageNumm"}).exit, 1);
    EXPECT_EQ(Tool({"set", "StageNum", "3"}).exit, 0);    // known, not stored yet
    EXPECT_EQ(Tool({"set", "name", "\"x\""}).exit, 0);   // stored, though not one of the game's
    EXPECT_EQ(Tool({"set", "StageNumm", "3", "--new"}).exit, 0);
    EXPECT_EQ(Tool({"get", "StageNumm"}).out, "3\n");
}

TEST_F(SaveToolTest, HostileJsonIsRefusedWithALineThatSaysWhy) {
    GameSaves();
    struct Case {
        std::string json;
        const char* line;
    };
    // 65 brackets is the first depth past the limit, and 40000 shows that the depth is stopped
    // before recursion can exhaust the stack. 1e400 is valid JSON but beyond a double, whose limit
    // is about 1.8e308, so it gets its own message.
    const Case cases[] = {
        {std::string(40000, '[') + std::string(40000, ']'), "nested deeper than 64 levels"},
        {std::string(65, '[') + std::string(65, ']'), "nested deeper than 64 levels"},
        {"1e400", "out of range"},
        {"[1, 2", "not valid JSON"},
    };
    for (const auto& c : cases) {
        // Shortened because the first case is 80000 characters long.
        SCOPED_TRACE(c.json.substr(0, 20));
        const ToolRun run = Tool({"set", "favorGradetList", c.json, "--new"});
        EXPECT_EQ(run.exit, 2);
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    }
    // A value nested deeper than any the game writes is reported, and the rest still shown
    {
        // Written by hand: printing JSON this deep would itself overflow the stack
        const std::string deep = std::string(100000, '[') + std::string(100000, ']');
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "save.db").c_str(), &db), SQLITE_OK);
        // Goes straight to the table, as set would refuse this depth. GameSaves has to run first
        // so that the table exists, and the JSON can stand in single quotes because it contains
        // none.
        const std::string sql = "INSERT INTO save VALUES ('deep', '{\"t\": \"list\", \"v\": " + deep + "}')";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const ToolRun dump = Tool({"dump"});
    // The bad row does not stop the dump, but it does turn the exit code to 1.
    EXPECT_EQ(dump.exit, 1);
    EXPECT_NE(dump.out.find("gems 5\n"), std::string::npos);
    EXPECT_NE(dump.err.find("\"deep\" is unreadable"), std::string::npos);
    EXPECT_EQ(Tool({"get", "deep"}).exit, 1);
}

TEST_F(SaveToolTest, TheStoresPathIsADebugLine) {
    // Has to exist before GameSaves, since the line is logged while the store is being opened.
    LogCapture log;
    GameSaves();
    // Without this the loop below would pass when no line matched at all.
    ASSERT_TRUE(log.Contains("save: store"));
    for (const auto& line : log.Lines())
        if (line.text.find("save: store") != std::string::npos) {
            EXPECT_EQ(line.level, LogLevel::Debug);
        }
}

} // namespace
