#include "engine/save/SaveStore.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <signal.h>     // Required for: kill()
#include <sys/wait.h>   // Required for: waitpid()
#include <unistd.h>     // Required for: fork(), pipe()

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "tests/engine/save/SaveTestSupport.h"

using namespace velmoro;
using velmoro::test::Probe;
using velmoro::test::TempDir;
namespace fs = std::filesystem;

namespace {

class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.Open(dir.path())); }
    void Reopen() {
        store.Close();
        ASSERT_TRUE(store.Open(dir.path()));
    }

    TempDir dir;
    SaveStore store;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SaveStoreTest, EveryValueTypeRoundTripsExactlyAndSurvivesReopen) {
    const std::vector<Probe> cards = {{0, {1, 2, 3, 6}, 0.333f, "Mira \"the\" quick"}, {3, {}, -1e-7f, ""}};
    store.Save("StageNum", 7);
    store.Save("low", INT_MIN);
    store.Save("high", INT_MAX);
    store.Save("Percentage", 0.333f);
    store.Save("tiny", 1.17549435e-38f);
    store.Save("isIllustTutorial", true);
    store.Save("name", std::string("Ünïcode ✓ \"quoted\"\n"));
    store.Save("favorGradetList", std::vector<int>{0, -2, 5});
    store.Save("favorabilityList", std::vector<float>{0.1f, 2.5f, 1.0f / 3});
    store.Save("empty", std::vector<int>{});
    store.Save("CardDB", cards);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same session" : "after reopen");
        EXPECT_EQ(store.Load<int>("StageNum"), 7);
        EXPECT_EQ(store.Load<int>("low"), INT_MIN);
        EXPECT_EQ(store.Load<int>("high"), INT_MAX);
        EXPECT_EQ(store.Load<float>("Percentage"), 0.333f);
        EXPECT_EQ(store.Load<float>("tiny"), 1.17549435e-38f);
        EXPECT_TRUE(store.Load<bool>("isIllustTutorial"));
        EXPECT_EQ(store.Load<std::string>("name"), "Ünïcode ✓ \"quoted\"\n");
        EXPECT_EQ(store.Load<std::vector<int>>("favorGradetList"), (std::vector<int>{0, -2, 5}));
        EXPECT_EQ(store.Load<std::vector<float>>("favorabilityList"),
                  (std::vector<float>{0.1f, 2.5f, 1.0f / 3}));
        EXPECT_TRUE(store.Exists("empty"));
        EXPECT_TRUE(store.Load<std::vector<int>>("empty").empty());
        EXPECT_EQ(store.Load<std::vector<Probe>>("CardDB"), cards);
        Reopen();
    }
    // Floats are kept as their shortest decimal, which is also what the save tool shows
    EXPECT_EQ((*store.LoadRaw("Percentage"))["v"].dump(), "0.333");
}

TEST_F(SaveStoreTest, SavingReplacesAValueOfAnyType) {
    store.Save("gems", std::string("many"));
    store.Save("gems", 12);
    EXPECT_EQ(store.Load<int>("gems"), 12);
    store.Save("gems", 13);
    EXPECT_EQ(store.Load<int>("gems"), 13);
}

TEST_F(SaveStoreTest, AbsentKeyGivesTheDefaultWithAnErrorLine) {
    LogCapture log;
    EXPECT_FALSE(store.Exists("gems"));
    EXPECT_EQ(store.Load<int>("gems"), 0);
    EXPECT_EQ(store.Load<float>("Percentage"), 0.0f);
    EXPECT_FALSE(store.Load<bool>("isCardPackOpened"));
    EXPECT_EQ(store.Load<std::string>("name"), "");
    EXPECT_TRUE(store.Load<std::vector<Probe>>("CardDB").empty());
    EXPECT_EQ(log.Errors(), 5);
    EXPECT_TRUE(log.Contains("no value for \"gems\""));
}

TEST_F(SaveStoreTest, ValueOfAnotherTypeGivesTheDefaultWithAnErrorLine) {
    struct Case {
        const char* name;
        std::function<void(SaveStore&)> write;
        std::function<bool(SaveStore&)> loadsDefault;   // loads "k" and checks it is the default
        const char* line;
    };
    const Case cases[] = {
        {"float as int", [](SaveStore& s) { s.Save("k", 1.5f); },
         [](SaveStore& s) { return s.Load<int>("k") == 0; }, "value of \"k\" is not an int; using the default"},
        {"int as bool", [](SaveStore& s) { s.Save("k", 1); },
         [](SaveStore& s) { return !s.Load<bool>("k"); }, "is not a bool"},
        {"string as int", [](SaveStore& s) { s.Save("k", std::string("5")); },
         [](SaveStore& s) { return s.Load<int>("k") == 0; }, "is not an int"},
        {"float list as int list", [](SaveStore& s) { s.Save("k", std::vector<float>{0.5f}); },
         [](SaveStore& s) { return s.Load<std::vector<int>>("k").empty(); }, "is not a list of int"},
        {"int list as records", [](SaveStore& s) { s.Save("k", std::vector<int>{1}); },
         [](SaveStore& s) { return s.Load<std::vector<Probe>>("k").empty(); }, "is not a list of Probe"},
        {"record missing a field", [](SaveStore& s) { s.SaveRaw("k", "list:Probe", nlohmann::json::parse(R"([{"level": 1}])")); },
         [](SaveStore& s) { return s.Load<std::vector<Probe>>("k").empty(); }, "is not a list of Probe"},
        {"int out of range", [](SaveStore& s) { s.SaveRaw("k", "int", 3000000000LL); },
         [](SaveStore& s) { return s.Load<int>("k") == 0; }, "is not an int"},
        {"tag and content disagree", [](SaveStore& s) { s.SaveRaw("k", "bool", "yes"); },
         [](SaveStore& s) { return !s.Load<bool>("k"); }, "is not a bool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(store);
        LogCapture log;
        EXPECT_TRUE(c.loadsDefault(store));
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

TEST_F(SaveStoreTest, NarrowerStoredTypesLoadAsTheWiderOnes) {
    LogCapture log;
    store.Save("Percentage", 1);
    EXPECT_EQ(store.Load<float>("Percentage"), 1.0f);
    store.Save("favorabilityList", std::vector<int>{2, 3});
    EXPECT_EQ(store.Load<std::vector<float>>("favorabilityList"), (std::vector<float>{2, 3}));
    // An untyped list, as the save tool writes for an array of objects
    store.SaveRaw("CardDB", "list", nlohmann::json::parse(R"([{"level": 2, "power": [4], "weight": 0.5, "name": "x"}])"));
    EXPECT_EQ(store.Load<std::vector<Probe>>("CardDB"), (std::vector<Probe>{{2, {4}, 0.5f, "x"}}));
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(SaveStoreTest, KeysAreSortedAndDeleteAndClearRemoveValues) {
    for (const char* key : {"gems", "StageNum", "CardDB", "buyCount"}) store.Save(key, 1);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"CardDB", "StageNum", "buyCount", "gems"}));
    EXPECT_TRUE(store.Delete("gems"));
    EXPECT_FALSE(store.Exists("gems"));
    store.Clear();
    EXPECT_TRUE(store.Keys().empty());
    Reopen();
    EXPECT_TRUE(store.Keys().empty());
}

TEST_F(SaveStoreTest, ManySavesStayReadableAcrossCheckpoints) {
    // Enough commits to pass the checkpoint threshold several times while saving goes on
    for (int i = 1; i <= 3500; ++i) {
        ASSERT_TRUE(store.Save("gems", i));
        if (i % 1000 == 0) store.Checkpoint();
    }
    EXPECT_EQ(store.Load<int>("gems"), 3500);
    store.Close();
    EXPECT_FALSE(fs::exists(dir.path() / "save.db-wal"));   // closing folded the log into the file
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.Load<int>("gems"), 3500);
}

TEST_F(SaveStoreTest, CheckpointFoldsTheLogIntoTheFileOnTheWorker) {
    store.Save("CardDB", std::vector<int>(2000, 7));   // a value spanning several pages
    const auto file = dir.path() / "save.db";
    const auto before = fs::file_size(file);
    store.Checkpoint();
    for (int wait = 0; wait < 500 && fs::file_size(file) == before; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(fs::file_size(file), before);
}

TEST(SaveStore, UnusableFileIsMovedAsideAndKeptAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::string content;
        bool withLog;   // a -wal beside it, which must move with it
    };
    const Case cases[] = {
        {"garbage", std::string(5000, '\x5a'), true},
        {"damaged store", std::string("SQLite format 3\0", 16) + std::string(4080, '\xff'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::ofstream(dir.path() / "save.db", std::ios::binary) << c.content;
        if (c.withLog) std::ofstream(dir.path() / "save.db-wal", std::ios::binary) << "not a log";
        SaveStore store;
        LogCapture log;
        ASSERT_TRUE(store.Open(dir.path()));

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("save.db.broken-", 0) == 0) aside.push_back(entry.path());
        std::sort(aside.begin(), aside.end());
        ASSERT_EQ(aside.size(), c.withLog ? 2u : 1u);
        EXPECT_EQ(ReadFile(aside[0]), c.content);
        if (c.withLog) {
            EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "not a log");
        }
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_TRUE(log.Contains((dir.path() / "save.db").string()));
        EXPECT_TRUE(log.Contains(aside[0].string()));

        EXPECT_TRUE(store.Keys().empty());
        EXPECT_TRUE(store.Save("gems", 3));
        store.Close();
        ASSERT_TRUE(store.Open(dir.path()));
        EXPECT_EQ(store.Load<int>("gems"), 3);
    }
}

// A writer killed at a random moment keeps every save that had returned: the child reports each
// completed save through a pipe, so the parent knows the least value the store must hold
TEST(SaveStore, KilledWriterKeepsItsLastCompletedSave) {
    TempDir dir;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SaveStore store;
            if (!store.Open(dir.path())) _exit(3);
            for (int n = store.Exists("counter") ? store.Load<int>("counter") + 1 : 1;; ++n) {
                if (!store.Save("counter", n)) _exit(4);
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(5);
            }
        }
        close(fds[1]);
        int last = 0, n = 0;
        for (int seen = 0; seen < 200 + 37 * round && read(fds[0], &n, sizeof n) == sizeof n; ++seen) last = n;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (read(fds[0], &n, sizeof n) == sizeof n) last = n;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

        LogCapture log;
        SaveStore store;
        ASSERT_TRUE(store.Open(dir.path()));
        const int stored = store.Load<int>("counter");
        EXPECT_GE(stored, last);
        EXPECT_LE(stored, last + 1);   // at most the one committed but not yet reported
        EXPECT_EQ(log.Errors(), 0);
    }
}

} // namespace
