/*
 * Tests SaveStore against real files: typed values and their defaults, the log beside save.db,
 * locking, grouped saves, broken or newer stores, and disks that refuse writes. The fixture tests
 * start with one open store, while the plain tests open their own, often several on one directory
 * in turn. The usual path is to save, close or kill, perhaps damage the files by hand, then reopen
 * and compare values, log lines and the files left behind. Faults that would spoil the test
 * process run in a forked child, which reports through its exit code because its own test
 * assertions would not reach the parent.
 */
#include "engine/save/SaveStore.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <signal.h>         // Required for: kill()
#include <sys/resource.h>   // Required for: setrlimit()
#include <sys/wait.h>       // Required for: waitpid()
#include <unistd.h>         // Required for: fork(), pipe()

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "tests/engine/save/SaveTestSupport.h"

using namespace velmoro;
using velmoro::test::Probe;
using velmoro::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Members are destroyed in reverse order, so store goes before dir. Keep dir declared first, or
// the store would still be open when the directory object ends.
class SaveStoreTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests below can use store
    // without checking that it opened.
    void SetUp() override { ASSERT_TRUE(store.Open(dir.path())); }
    // Goes through a real close and open, so loads after it must come from what reached the disk.
    // The ASSERT leaves just this helper: a caller carries on after a failed reopen.
    void Reopen() {
        store.Close();
        ASSERT_TRUE(store.Open(dir.path()));
    }

    TempDir dir;
    SaveStore store;
};

using test::ReadFile;

// Runs body in a child process and gives its exit code (128 + signal when killed). Faults the
// parent must not share (a file size limit, a dropped user id) happen there
int InChild(const std::function<int()>& body) {
    // _exit ends the child without running destructors outside body or the exit handlers inherited
    // from the test process. Checks in body therefore have to come back as distinct return codes,
    // and the parent compares that number.
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by SIGKILL (9) gives 128 + 9 = 137, which callers write as 128 + SIGKILL. Own
    // return codes have to stay small so that they are not mistaken for a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The files whose names start with save.db.broken- in dir
std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("save.db.broken-", 0) == 0) aside.push_back(entry.path());
    // Directory order is unspecified. Sorting puts a name before longer names that begin with it,
    // so the moved database comes ahead of its own "-wal" file and callers can take element 0 as
    // the database.
    std::sort(aside.begin(), aside.end());
    return aside;
}

// Runs sql on dir's save.db through a plain connection, as a hand edit would
void Edit(const fs::path& dir, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs several statements separated by semicolons, which the drop-and-recreate
    // schema case relies on. The message is allocated by SQLite and stays null on success, and
    // sqlite3_free accepts null.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_F(SaveStoreTest, EveryValueTypeRoundTripsExactlyAndSurvivesReopen) {
    // The records cover an empty list, an empty string, embedded quotes and a small negative
    // float, the contents most likely to be lost or changed on the way through text.
    const std::vector<Probe> cards = {{0, {1, 2, 3, 6}, 0.333f, "Mira \"the\" quick"}, {3, {}, -1e-7f, ""}};
    store.Save("StageNum", 7);
    store.Save("low", INT_MIN);
    store.Save("high", INT_MAX);
    store.Save("Percentage", 0.333f);
    // The smallest normal float: a conversion through too few digits would give a different number
    // or fall into the subnormal range.
    store.Save("tiny", 1.17549435e-38f);
    store.Save("isIllustTutorial", true);
    store.Save("name", std::string("Ünïcode ✓ \"quoted\"\n"));
    store.Save("favorGradetList", std::vector<int>{0, -2, 5});
    store.Save("favorabilityList", std::vector<float>{0.1f, 2.5f, 1.0f / 3});
    store.Save("empty", std::vector<int>{});
    store.Save("CardDB", cards);
    // The first pass reads in the session that saved, then Reopen makes the second pass read what
    // was stored on disk. Equality is exact, floats included, so any rounding in the stored text
    // fails here.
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

// The first save changes the stored type as well as the value. If the old string tag survived,
// loading as int would give the default 0 instead of 12.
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
    // One line for each of the five loads. Exists on an absent key adds none, so it can be used to
    // ask first without filling the log.
    EXPECT_EQ(log.Errors(), 5);
    EXPECT_TRUE(log.Contains("no value for \"gems\""));
}

// Values written through SaveRaw carry a tag the caller picks, so these cases reach content that
// the typed Save calls could not produce: a number outside int, a record without its fields, a tag
// that contradicts its value.
TEST_F(SaveStoreTest, ValueOfAnotherTypeGivesTheDefaultWithAnErrorLine) {
    struct Case {
        const char* name;
        std::function<void(SaveStore&)> write;
        // An empty list or a zero is also what a wrong load might return by chance, which is why
        // the loop checks the error line along with this result.
        std::function<bool(SaveStore&)> loadsDefault;   // loads "k" and checks it is the default
        const char* line;
    };
    // The range cases use 3000000000 and its negative, beyond the int limits of 2147483647 and
    // -2147483648. A load that merely narrowed the number would return some other value instead of
    // 0.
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
        {"int below range", [](SaveStore& s) { s.SaveRaw("k", "int", -3000000000LL); },
         [](SaveStore& s) { return s.Load<int>("k") == 0; }, "is not an int"},
        {"int out of range in a list", [](SaveStore& s) { s.SaveRaw("k", "list:int", nlohmann::json::array({1, 3000000000LL})); },
         [](SaveStore& s) { return s.Load<std::vector<int>>("k").empty(); }, "is not a list of int"},
        {"tag and content disagree", [](SaveStore& s) { s.SaveRaw("k", "bool", "yes"); },
         [](SaveStore& s) { return !s.Load<bool>("k"); }, "is not a bool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the key "k". Writing it again replaces the former value and also lets a
        // bad value be reported anew, since a bad value is told once per key until the next save.
        c.write(store);
        // Created after the write, so the count of one covers the load alone.
        LogCapture log;
        EXPECT_TRUE(c.loadsDefault(store));
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

// The opposite direction to the test above: an int is accepted where a float is asked for, and no
// error line may appear. A float stored for an int is refused even so.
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
    // The order is by character code, not by dictionary: capitals come before small letters, so
    // "StageNum" stands ahead of "buyCount".
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"CardDB", "StageNum", "buyCount", "gems"}));
    EXPECT_TRUE(store.Delete("gems"));
    EXPECT_FALSE(store.Exists("gems"));
    store.Clear();
    EXPECT_TRUE(store.Keys().empty());
    // Reopening shows that Clear reached the disk and did not just empty what the session holds.
    Reopen();
    EXPECT_TRUE(store.Keys().empty());
}

TEST_F(SaveStoreTest, ManySavesStayReadableAcrossCheckpoints) {
    // Enough commits to pass the checkpoint threshold several times while saving goes on
    for (int i = 1; i <= 3500; ++i) {
        ASSERT_TRUE(store.Save("gems", i));
        // Asks for a checkpoint after saves 1000, 2000 and 3000 and keeps saving straight away, so
        // saves and folding can overlap. The last 500 saves have no explicit checkpoint after them
        // and depend on the close.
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
    // Checkpoint may return before the file has grown, so the size is polled for up to 500 × 10
    // ms, about 5 seconds. The loop ends early on success, and the check after it decides the
    // result.
    for (int wait = 0; wait < 500 && fs::file_size(file) == before; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(fs::file_size(file), before);
}

// Moving aside has two duties, checked in turn: the old bytes are preserved exactly under the new
// name, and the store that replaces them accepts a save and still has it after a reopen.
TEST(SaveStore, UnusableFileIsMovedAsideAndKeptAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::string content;
        bool withLog;   // a -wal beside it, which must move with it
    };
    // The second case has a correct 16-byte SQLite signature followed by 4080 bytes of damage,
    // 4096 in total, so a check of the signature alone would accept it. The explicit length 16
    // keeps the closing zero byte in the string.
    const Case cases[] = {
        {"garbage", std::string(5000, '\x5a'), true},
        {"damaged store", std::string("SQLite format 3\0", 16) + std::string(4080, '\xff'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The stream is a temporary that closes at the end of the statement, so the content is in
        // the file before Open looks at it.
        std::ofstream(dir.path() / "save.db", std::ios::binary) << c.content;
        if (c.withLog) std::ofstream(dir.path() / "save.db-wal", std::ios::binary) << "not a log";
        SaveStore store;
        LogCapture log;
        ASSERT_TRUE(store.Open(dir.path()));

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("save.db.broken-", 0) == 0) aside.push_back(entry.path());
        std::sort(aside.begin(), aside.end());
        // With a log there are two files, the database first after sorting and then the same name
        // with "-wal". SQLite pairs a log with its database by name, so the two have to keep
        // matching names.
        ASSERT_EQ(aside.size(), c.withLog ? 2u : 1u);
        EXPECT_EQ(ReadFile(aside[0]), c.content);
        if (c.withLog) {
            EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "not a log");
        }
        // One line for the whole event, even when two files moved. It has to name both the old
        // path and the new one.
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
    // The rounds share one directory, so a later child goes on counting from the value that
    // survived the previous kill, and recovery is tested on a store that has already been
    // recovered.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Forks directly instead of using InChild, because the parent has to read reports while
        // the child is still running.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SaveStore store;
            if (!store.Open(dir.path())) _exit(3);
            for (int n = store.Exists("counter") ? store.Load<int>("counter") + 1 : 1;; ++n) {
                if (!store.Save("counter", n)) _exit(4);
                // Reports after Save returns, so a number in the pipe stands for a completed save.
                // A write this small to a pipe is not split, so the parent does not see half a
                // number.
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(5);
            }
        }
        // The parent has to drop its copy of the write end. Otherwise the read loops would not see
        // the end of the pipe after the child dies, and the second one would block.
        close(fds[1]);
        int last = 0, n = 0;
        // Kills after 200, 237, 274 and 311 reports, so the rounds stop at different points. A
        // child that exits early closes the pipe and ends the loop too.
        for (int seen = 0; seen < 200 + 37 * round && read(fds[0], &n, sizeof n) == sizeof n; ++seen) last = n;
        kill(pid, SIGKILL);
        int status = 0;
        // Waits for the death before emptying the pipe: reports sent between the last read and the
        // kill also stand for completed saves and must raise last before the comparison.
        waitpid(pid, &status, 0);
        while (read(fds[0], &n, sizeof n) == sizeof n) last = n;
        close(fds[0]);
        // Tells a child stopped by the kill from one that gave up by itself with code 3, 4 or 5,
        // which would make the comparison below meaningless.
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

TEST(SaveStore, OneGameAtATimeWhileTheToolStillReads) {
    TempDir dir;
    SaveStore game;
    ASSERT_TRUE(game.Open(dir.path()));
    game.Save("StageNum", 4);
    {
        LogCapture log;
        SaveStore second;
        EXPECT_FALSE(second.Open(dir.path()));
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_TRUE(log.Contains("another game is using the store"));
        // A store whose Open was refused also refuses saves, so a caller that ignores the result
        // of Open cannot write beside the running game.
        EXPECT_FALSE(second.Save("StageNum", 2));
    }
    SaveStore edit;
    EXPECT_FALSE(edit.Open(dir.path(), SaveAccess::Edit));
    EXPECT_NE(edit.Problem().find("a game is using the store"), std::string::npos);
    SaveStore read;
    // The reader opens while the game holds the lock and before the next save. Seeing 5 later
    // shows that it does not go on answering from what it read first.
    ASSERT_TRUE(read.Open(dir.path(), SaveAccess::Read));
    EXPECT_EQ(read.Load<int>("StageNum"), 4);
    // The game's own loads are memory reads; a reader beside it sees each new save
    game.Save("StageNum", 5);
    EXPECT_EQ(game.Load<int>("StageNum"), 5);
    EXPECT_EQ(read.Load<int>("StageNum"), 5);
    // The lock goes with the game
    game.Close();
    // Uses the same object whose Open failed above, so a refused store can be opened again once
    // the lock is free.
    EXPECT_TRUE(edit.Open(dir.path(), SaveAccess::Edit));
}

// A lock that cannot be taken is never a silent pass: two games would write over each other
TEST(SaveStore, ALockThatCannotBeTakenIsARefusalWithItsReason) {
    TempDir inPlace;
    // A directory in place of the lock file makes taking the lock fail whatever the user's rights,
    // so this half also works when the tests run as root.
    fs::create_directory(inPlace.path() / "save.lock");
    for (SaveAccess access : {SaveAccess::Game, SaveAccess::Edit}) {
        LogCapture log;
        SaveStore store;
        EXPECT_FALSE(store.Open(inPlace.path(), access));
        EXPECT_NE(store.Problem().find("cannot take the lock"), std::string::npos) << store.Problem();
        // The refusal comes before the database is created, so a failed Open leaves no new store
        // behind.
        EXPECT_FALSE(fs::exists(inPlace.path() / "save.db"));
    }
    // A lock file the player may not open, in a folder the player may write
    TempDir denied;
    // The folder is open to everyone so that the dropped user could create save.db there. That
    // leaves the lock file as the one obstacle and gives the check for save.db its meaning.
    fs::permissions(denied.path(), fs::perms::all);
    std::ofstream(denied.path() / "save.lock");
    fs::permissions(denied.path() / "save.lock", fs::perms::owner_read);
    EXPECT_EQ(0, InChild([&] {
                  // Root passes over file permissions, so the child gives up that user id first.
                  // The change cannot be undone, which is why it happens in a child. Code 2 means
                  // the setup failed, not the store.
                  if (geteuid() == 0 && setuid(65534) != 0) return 2;
                  LogCapture log;
                  SaveStore store;
                  if (store.Open(denied.path())) return 3;
                  if (!log.Contains("cannot take the lock") || !log.Contains("Permission denied")) return 4;
                  return fs::exists(denied.path() / "save.db") ? 5 : 0;
              }));
}

TEST(SaveStore, GroupedSavesLandTogetherOrNotAtAll) {
    TempDir dir;
    {
        SaveStore store;
        ASSERT_TRUE(store.Open(dir.path()));
        store.Save("StageNum", 1);
        store.Save("CardDB", std::vector<int>{1});
    }
    // Killed inside the group: neither value, though both were "saved" and read back
    EXPECT_EQ(128 + SIGKILL, InChild([&] {
                  SaveStore store;
                  if (!store.Open(dir.path())) return 3;
                  // The kill comes while this group is still open, so its destructor does not run
                  // and nothing commits it.
                  SaveStore::Group together(store);
                  store.Save("StageNum", 2);
                  store.Save("CardDB", std::vector<int>{1, 2});
                  // Inside the group the store already answers with the new values, although they
                  // are not yet committed.
                  if (store.Load<int>("StageNum") != 2 || store.Keys().size() != 2) return 4;
                  kill(getpid(), SIGKILL);
                  return 5;
              }));
    SaveStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.Load<int>("StageNum"), 1);
    EXPECT_EQ(store.Load<std::vector<int>>("CardDB"), std::vector<int>{1});
    // Ended: both, in one commit, and a nested group ends with the outer one
    {
        SaveStore::Group outer(store);
        store.Save("StageNum", 2);
        {
            SaveStore::Group inner(store);
            store.Delete("CardDB");
        }
        // Opened after the inner group has ended and while the outer one is open. Still reading 1
        // shows that the end of a nested group commits nothing by itself. The outer group commits
        // when this block closes.
        SaveStore peek;
        ASSERT_TRUE(peek.Open(dir.path(), SaveAccess::Read));
        EXPECT_EQ(peek.Load<int>("StageNum"), 1);
    }
    store.Close();
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.Load<int>("StageNum"), 2);
    EXPECT_FALSE(store.Exists("CardDB"));
}

TEST(SaveStore, AStoreThatCannotBeWrittenIsToldOnceAndPlaysOnFromMemory) {
    // A full disk in the middle of a session: the file size limit stands in for it
    TempDir dir;
    EXPECT_EQ(0, InChild([&] {
                  // By default a write past the size limit kills the process with this signal.
                  // Ignoring it makes the write fail with an error instead, which is the condition
                  // the store has to handle.
                  signal(SIGXFSZ, SIG_IGN);
                  LogCapture log;
                  SaveStore store;
                  // One save succeeds before the limit is set, so the failure strikes a store that
                  // was already working on disk.
                  if (!store.Open(dir.path()) || !store.Save("StageNum", 1)) return 3;
                  const rlimit limit{0, RLIM_INFINITY};
                  setrlimit(RLIMIT_FSIZE, &limit);
                  // Runs 49 groups after the limit. The values of the last one must be readable
                  // together, and the error count must stay at one however many groups follow the
                  // first failure.
                  for (int stage = 2; stage <= 50; ++stage) {
                      SaveStore::Group together(store);
                      store.Save("StageNum", stage);
                      store.Save("CardDB", std::vector<int>(300, stage));
                  }
                  if (!store.InMemory() || store.Load<int>("StageNum") != 50) return 4;
                  if (store.Load<std::vector<int>>("CardDB") != std::vector<int>(300, 50)) return 5;
                  if (log.Errors() != 1 || !log.Contains("kept in memory only")) return 6;
                  return 0;
              }));
    // The same at open, on a fresh store
    TempDir full;
    EXPECT_EQ(0, InChild([&] {
                  signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{0, RLIM_INFINITY};
                  // Here the limit is in force before Open, so even creating the store fails. Open
                  // still returns true, and the game plays on from memory.
                  setrlimit(RLIMIT_FSIZE, &limit);
                  LogCapture log;
                  SaveStore store;
                  if (!store.Open(full.path()) || !store.InMemory() || !store.Save("gems", 3)) return 3;
                  if (log.Errors() != 1 || !log.Contains("kept in memory only")) return 4;
                  return store.Load<int>("gems") == 3 ? 0 : 5;
              }));
    // A sound store the game may not write (a read-only file; as root, only another user sees it so)
    TempDir ro;
    {
        SaveStore store;
        ASSERT_TRUE(store.Open(ro.path()));
        store.Save("StageNum", 7);
    }
    fs::permissions(ro.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    // The file was closed normally and is sound, so being unable to write it must not be taken for
    // damage: the child checks that no line says it was moved aside.
    fs::permissions(ro.path() / "save.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TempDir empty;
    fs::permissions(empty.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    EXPECT_EQ(0, InChild([&] {
                  if (geteuid() == 0 && setuid(65534) != 0) return 2;
                  LogCapture log;
                  SaveStore store;
                  if (!store.Open(ro.path()) || !store.InMemory()) return 3;
                  // The stored 7 is still loaded from the read-only file. The save of 8 returns
                  // true and reads back, though it lives in memory for this session alone.
                  if (store.Load<int>("StageNum") != 7 || !store.Save("StageNum", 8) || store.Load<int>("StageNum") != 8) return 4;
                  if (log.Errors() != 1 || !log.Contains("cannot write") || log.Contains("moved aside")) return 5;
                  // Shares the log with the store above, so the check afterwards looks for texts
                  // instead of counting errors. A folder without a database gives a different
                  // line, "cannot create".
                  SaveStore fresh;
                  if (!fresh.Open(empty.path()) || !fresh.InMemory() || !fresh.Keys().empty()) return 6;
                  if (!log.Contains("cannot create") || log.Contains("cannot be moved aside")) return 7;
                  return 0;
              }));
    EXPECT_EQ(ReadFile(ro.path() / "save.db").size(), fs::file_size(ro.path() / "save.db"));
    fs::permissions(empty.path(), fs::perms::owner_all);
}

// A game stopped by a full disk leaves an empty log and a shared-memory file it could not finish;
// the tool still reads the store on that full disk, and changes none of its files
TEST(SaveStore, TheToolReadsAStoreAFullDiskLeftBehind) {
    TempDir dir;
    {
        SaveStore store;
        ASSERT_TRUE(store.Open(dir.path()));
        store.Save("StageNum", 20);
    }
    std::ofstream(dir.path() / "save.db-wal", std::ios::trunc).close();
    // Three bytes are far too short for a real shared-memory file, and with the size limit at 0
    // the reader cannot rebuild it. The store has to be readable without it.
    std::ofstream(dir.path() / "save.db-shm", std::ios::trunc) << "abc";
    EXPECT_EQ(0, InChild([&] {
                  signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{0, RLIM_INFINITY};
                  setrlimit(RLIMIT_FSIZE, &limit);
                  SaveStore store;
                  if (!store.Open(dir.path(), SaveAccess::Read)) return 3;
                  return store.Load<int>("StageNum") == 20 ? 0 : 4;
              }));
    // Opening for reading must leave both files as they were: neither repaired, removed nor
    // filled.
    EXPECT_EQ(ReadFile(dir.path() / "save.db-shm"), "abc");
    EXPECT_EQ(fs::file_size(dir.path() / "save.db-wal"), 0u);
}

// SQLite can silently ignore a log that does not fit its database, and the saves in it would be
// lost. These cases demand that the log is moved aside byte for byte, together with its database.
TEST(SaveStore, ALogThatSqliteWouldDropIsKeptAsideWithALine) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> damage;
    };
    // A store left with its saves still in the log, as a killed game leaves it
    auto killedWithLog = [](const fs::path& dir) {
        // A normal close would fold the log into save.db and remove it. Killing the child right
        // after the save leaves the log in place, and callers expect 137 as proof that it got that
        // far.
        return InChild([&] {
            SaveStore store;
            if (!store.Open(dir)) return 3;
            store.Save("StageNum", 5);
            kill(getpid(), SIGKILL);
            return 4;
        });
    };
    const Case cases[] = {
        {"empty file beside a full log", [](const fs::path& dir) { fs::resize_file(dir / "save.db", 0); }},
        {"log header damaged", [](const fs::path& dir) {
             // Opening with both in and out keeps the existing bytes, while out alone would empty
             // the file.
             std::fstream log(dir / "save.db-wal", std::ios::in | std::ios::out | std::ios::binary);
             // Offset 12 lies in the 32-byte header of a SQLite log, in the part its checksum
             // covers, so one changed byte makes the header invalid while the saves after it stay
             // intact.
             log.seekp(12);
             log.put('\x55');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(killedWithLog(dir.path()), 128 + SIGKILL);
        ASSERT_GT(fs::file_size(dir.path() / "save.db-wal"), 0u);
        c.damage(dir.path());
        // Taken after the damage and before Open, so the comparison shows that Open itself did not
        // alter the log while moving it.
        const std::string damagedLog = ReadFile(dir.path() / "save.db-wal");
        LogCapture lines;
        SaveStore store;
        ASSERT_TRUE(store.Open(dir.path()));
        EXPECT_EQ(lines.Errors(), 1);
        EXPECT_TRUE(lines.Contains("moved it to"));
        const auto aside = MovedAside(dir.path());
        ASSERT_GE(aside.size(), 2u);
        // The log is found by the database's new name plus "-wal" instead of by position, since
        // another file moved with them could sort in between.
        EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), damagedLog);
    }
    // The same kill with nothing damaged keeps the value
    TempDir dir;
    // The control case: without damage the log is replayed on open, and nothing is moved aside.
    ASSERT_EQ(killedWithLog(dir.path()), 128 + SIGKILL);
    SaveStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.Load<int>("StageNum"), 5);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
}

// Code in the schema (a trigger, a view) or a table the game cannot save into makes a broken store;
// tables, indexes and columns added beside the game's (a newer game's, a tool's) are kept
TEST(SaveStore, ASchemaThatCouldRunCodeIsBrokenWhileHarmlessAdditionsAreKept) {
    struct Case {
        const char* sql;
        bool kept;
    };
    const Case cases[] = {
        {"CREATE TRIGGER t AFTER INSERT ON save BEGIN INSERT INTO save VALUES (new.key || 'x', new.value); END", false},
        {"CREATE VIEW v AS SELECT * FROM save", false},
        {"DROP TABLE save; CREATE TABLE save (key, value, extra)", false},
        {"CREATE TABLE extra (a UNIQUE)", true},
        {"CREATE INDEX i ON save (value)", true},
        {"ALTER TABLE save ADD COLUMN extra TEXT", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        TempDir dir;
        {
            SaveStore store;
            ASSERT_TRUE(store.Open(dir.path()));
            store.Save("StageNum", 3);
        }
        // The store above closes with its block, so the edit meets a finished file and the next
        // Open is the first to see the changed schema.
        Edit(dir.path(), c.sql);
        LogCapture log;
        SaveStore store;
        ASSERT_TRUE(store.Open(dir.path()));
        EXPECT_EQ(log.Contains("the schema is not the game's"), !c.kept);
        EXPECT_EQ(MovedAside(dir.path()).size(), c.kept ? 0u : 1u);
        // A kept store still has its 3. A broken one was replaced by a fresh store, where the key
        // is absent and the load gives 0.
        EXPECT_EQ(store.Load<int>("StageNum"), c.kept ? 3 : 0);
        EXPECT_TRUE(store.Save("StageNum", 4));
        store.Close();
        // Opening again checks that a kept addition is accepted a second time, after the game has
        // saved beside it.
        ASSERT_TRUE(store.Open(dir.path()));
        EXPECT_EQ(store.Load<int>("StageNum"), 4);
        // Had the trigger stayed active, a save could have added a second key such as "StageNumx".
        // The exact list rules that out.
        EXPECT_EQ(store.Keys(), std::vector<std::string>{"StageNum"});
    }
}

int SchemaVersion(const fs::path& dir) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    // Gives -1 when the query returns no row, so a failed read does not pass for version 0,
    // SQLite's default for a file that was not stamped. The statement is finalized before the
    // close, because sqlite3_close refuses while one is open.
    const int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return version;
}

TEST(SaveStore, AStoreOfANewerGameIsStampedAndRefusedUntouched) {
    TempDir dir;
    {
        SaveStore store;
        ASSERT_TRUE(store.Open(dir.path()));
        store.Save("StageNum", 20);
    }
    EXPECT_EQ(SchemaVersion(dir.path()), kSaveSchemaVersion);
    Edit(dir.path(), ("PRAGMA user_version = " + std::to_string(kSaveSchemaVersion + 1)).c_str());
    // Read after the version was raised, so the comparison below covers what the two refused opens
    // did and not the edit.
    const std::string before = ReadFile(dir.path() / "save.db");
    for (SaveAccess access : {SaveAccess::Game, SaveAccess::Edit}) {
        LogCapture log;
        SaveStore store;
        EXPECT_FALSE(store.Open(dir.path(), access));
        // The text expects version 2, that is kSaveSchemaVersion + 1 with the constant at 1.
        // Raising the constant means changing this string too.
        EXPECT_NE(store.Problem().find("written by a newer version of the game (store version 2"), std::string::npos)
            << store.Problem();
        // The game logs its refusal, while an edit leaves the reason in Problem() and logs no
        // error, so its caller has to show it.
        EXPECT_EQ(log.Errors(), access == SaveAccess::Game ? 1 : 0);
    }
    EXPECT_EQ(ReadFile(dir.path() / "save.db"), before);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
    SaveStore read;
    ASSERT_TRUE(read.Open(dir.path(), SaveAccess::Read));
    EXPECT_EQ(read.Load<int>("StageNum"), 20);
}

TEST_F(SaveStoreTest, TheLogIsFoldedInDuringSavesThatNeverPause) {
    const auto wal = dir.path() / "save.db-wal";
    std::uintmax_t largest = 0;
    // No call to Checkpoint here: the store has to fold the log by itself while saves follow one
    // another without a gap.
    for (int i = 0; i < 30000; ++i) {
        ASSERT_TRUE(store.Save("gems", i));
        // Samples the log size every 500 saves, 60 times in all, so a short peak between two
        // samples goes unseen. The limit below is 20 × 1048576 = 20971520 bytes.
        if (i % 500 == 0) largest = std::max(largest, fs::file_size(wal));
    }
    // Without a checkpoint the log would hold every save: more than 100 MB
    EXPECT_LT(largest, 20u << 20) << "largest log " << largest << " bytes";
}

TEST_F(SaveStoreTest, ABadStoredValueIsToldOncePerKeyUntilItIsSavedAgain) {
    store.Save("gems", std::string("many"));
    // Written by hand: printing JSON this deep would itself overflow the stack
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Written through a second connection while the store is open, so the load of "deep" also has
    // to find a row that the store did not save itself.
    Edit(dir.path(), ("INSERT INTO save VALUES ('deep', '{\"t\": \"list\", \"v\": " + deep + "}')").c_str());
    LogCapture log;
    // Five reads of each bad value must give one line per key, so code that loads a value every
    // frame does not flood the log.
    for (int read = 0; read < 5; ++read) {
        EXPECT_EQ(store.Load<int>("gems"), 0);
        EXPECT_TRUE(store.Load<std::vector<int>>("deep").empty());
    }
    EXPECT_EQ(log.Count("\"gems\" is not an int"), 1);
    EXPECT_EQ(log.Count("\"deep\" is nested deeper than"), 1);
    // The new value is just as wrong for an int, but saving it makes the key eligible for a report
    // again. The capture is the same one, so the count goes from 1 to 2.
    store.Save("gems", std::string("more"));
    EXPECT_EQ(store.Load<int>("gems"), 0);
    EXPECT_EQ(log.Count("\"gems\" is not an int"), 2);
}

} // namespace
