#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TempStore.h"

namespace {

namespace fs = std::filesystem;

using velmoro::test::ReadFile;

// The executable in a child process, its output in files of a fresh folder
class Velmoro : public ::testing::Test {
protected:
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    void Start(std::vector<std::string> args) {
        args.insert(args.begin(), VELMORO_EXE);
        // A cross build's executable starts through the emulator its tests run under
        std::istringstream launcher{VELMORO_EXE_LAUNCHER};
        args.insert(args.begin(), std::istream_iterator<std::string>{launcher}, std::istream_iterator<std::string>{});
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int out = open((dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            if (fileLimit != RLIM_INFINITY) {
                // A disk that fills up: writes past the limit fail with EFBIG instead of a signal
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{fileLimit, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }

    // The exit status; -1 (after a failure) when the process did not exit by itself in time. The
    // deadline only keeps a broken build from hanging the suite
    int Wait(std::chrono::seconds deadline = std::chrono::seconds(120)) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "velmoro did not end; stderr:\n" << ReadFile(dir / "stderr");
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid = -1;
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int Run(const std::vector<std::string>& args) {
        Start(args);
        return Wait();
    }

    std::string Out() const { return ReadFile(dir / "stdout"); }
    std::string Err() const { return ReadFile(dir / "stderr"); }
    std::string DataDir() const { return (dir / "save").string(); }

    velmoro::test::TempDir temp{"velmoro-app"};
    fs::path dir = temp.path();
    pid_t pid = -1;
    rlim_t fileLimit = RLIM_INFINITY;   // bytes any file of the child may reach
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(Velmoro, BadCountsAndScenesAreRefusedWithALineAndExitTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* line;   // in the error output
    };
    const Case cases[] = {
        {{"--stages", "-1"}, "--stages \"-1\": expected a whole number from 0 to"},
        {{"--stages", "two"}, "--stages \"two\": expected a whole number"},
        {{"--stages", "99999999999"}, "--stages \"99999999999\": expected a whole number"},
        {{"--frames", "-5"}, "--frames \"-5\": expected a whole number"},
        {{"--frames", "1.5"}, "--frames \"1.5\": expected a whole number"},
        {{"--seconds", "-1"}, "--seconds \"-1\": expected a number of seconds from 0 to 1000000"},
        {{"--seconds", "nan"}, "--seconds \"nan\": expected a number of seconds"},
        {{"--seconds", "inf"}, "--seconds \"inf\": expected a number of seconds"},
        {{"--seconds", "1e308"}, "--seconds \"1e308\": expected a number of seconds"},
        {{"--seconds", ""}, "--seconds \"\": expected a number of seconds"},
        {{"--no-such-flag"}, "--no-such-flag"},
        {{"--bot-skill", "clumsy", "--bot"}, "--bot-skill \"clumsy\": expected careless, average or skilled"},
        {{"--stats-file", "stats.jsonl"}, "--stats-file needs --bot"},
        {{"--seed", "-1"}, "--seed \"-1\": expected a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, "--seed \"18446744073709551616\": expected a whole number"},
        {{"--bot-first-drag-delay", "nan"}, "--bot-first-drag-delay \"nan\": expected a number of seconds from 0 to 60"},
        {{"--bot-first-drag-delay", "-1"}, "--bot-first-drag-delay \"-1\": expected a number of seconds"},
        {{"--bot-first-drag-delay", "1e30"}, "--bot-first-drag-delay \"1e30\": expected a number of seconds"},
        {{"--bot-linger", "-2"}, "--bot-linger \"-2\": expected a number of seconds from 0 to 60"},
        // Far more text than any value, refused before anything reads it
        {{"--frames", std::string(100000, '1')}, "--frames value of 100000 characters: expected at most 4096"},
        {{"--replay", "session.jsonl", "--bot"}, "--replay plays the recorded touches, so it cannot go with --bot"},
        {{"--consent", "maybe"}, "--consent \"maybe\": expected required, obtained, not-required or error"},
        {{"--analytics", "sometimes"}, "--analytics \"sometimes\": expected ok or unavailable"},
        {{"--push", "no bar"}, "--push \"no bar\": expected \"title|body\""},
        {{"--scene", "Nowhere"},
         "--scene \"Nowhere\" is not a scene of the game; the scenes are BootScene, IntroScene, GameScene, TradeScene"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1].substr(0, 40) : ""));
        args.insert(args.end(), {"--headless", "--data-dir", DataDir()});
        if (args[0] != "--frames") args.insert(args.end(), {"--frames", "1"});
        EXPECT_EQ(Run(args), 2);
        EXPECT_TRUE(Has(Err(), c.line)) << Err();
        EXPECT_FALSE(Has(Out(), "velmoro: stages")) << "the run went ahead";
    }
}

// Scripts read the key table from the game: types, ranges and record fields
TEST_F(Velmoro, SaveKeysPrintsTheGamesKeyTable) {
    ASSERT_EQ(Run({"save", "keys", "--json"}), 0) << Err();
    const auto table = nlohmann::json::parse(Out(), nullptr, false);
    ASSERT_TRUE(table.is_array()) << Out();
    std::map<std::string, nlohmann::json> byKey;
    for (const auto& entry : table) byKey[entry["key"].get<std::string>()] = entry;
    EXPECT_EQ(byKey["StageNum"], (nlohmann::json{{"key", "StageNum"}, {"type", "int"}, {"low", 0}, {"high", 1000000}}));
    EXPECT_EQ(byKey["CardDB"]["fields"]["currentCardAmount"], "ints");
    EXPECT_EQ(byKey["ConsentDecision"]["type"], "string");
    EXPECT_EQ(Run({"save", "keys", "extra"}), 2);
}

TEST_F(Velmoro, HelpListsTheSaveTool) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_TRUE(Has(Out(), "velmoro save dump | get KEY | set KEY JSON")) << Out();
}

TEST_F(Velmoro, OutputThatCannotBeWrittenFailsTheRunAfterItEnds) {
    struct Case {
        const char* flag;
        const char* path;
        const char* line;
    };
    // Nothing can be created under /proc, not even by root; /dev/full is a full disk that opens
    const Case cases[] = {
        {"--dump-scene", "/proc/velmoro-out/x", "dump-scene: cannot write"},
        {"--dump-scene", "/dev/full", "dump-scene: cannot write /dev/full in full (No space left on device)"},
        {"--screenshots", "/proc/velmoro-out/x", "screenshots could not be written"},
        {"--stats-file", "/proc/velmoro-out/x", "--stats-file /proc/velmoro-out/x could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.path);
        EXPECT_EQ(Run({"--headless", "--bot", "--frames", "3", "--data-dir", DataDir(), c.flag, c.path}), 1);
        EXPECT_TRUE(Has(Err(), c.line)) << Err();
        EXPECT_TRUE(Has(Out(), "velmoro: stages 0")) << "no summary: " << Out();
    }
    // A recording that cannot be written from its first line is no recording: refused before the run
    EXPECT_EQ(Run({"--headless", "--bot", "--frames", "3", "--data-dir", DataDir(), "--record", "/dev/full"}), 1);
    EXPECT_TRUE(Has(Err(), "record: \"/dev/full\" could not be written in full (No space left on device)")) << Err();
    // The disk fills up during the run: the recording stops, the run goes on, and fails at its end
    fileLimit = 12000;
    const std::string recording = (dir / "session.jsonl").string();
    EXPECT_EQ(Run({"--headless", "--bot", "--fresh", "--stages", "1", "--data-dir", DataDir(), "--record", recording}), 1);
    EXPECT_EQ(ReadFile(recording).size(), 12000u);
    EXPECT_EQ(Count(Err(), "could not be written in full (File too large); the recording stops here"), 1) << Err();
    EXPECT_TRUE(Has(Out(), "velmoro: stages 1")) << "no summary: " << Out();
}

// Files in the data folder that are not what they should be: the run still ends, and says why
TEST_F(Velmoro, AFifoAsTheAnalyticsFileNeitherHangsTheRunNorItsExit) {
    fs::create_directories(DataDir());
    ASSERT_EQ(mkfifo((fs::path(DataDir()) / "analytics.jsonl").c_str(), 0644), 0);
    EXPECT_EQ(Run({"--headless", "--bot", "--frames", "300", "--data-dir", DataDir()}), 0) << Err();
    EXPECT_TRUE(Has(Err(), "analytics.jsonl (No such device or address); events are dropped")) << Err();
}

// Every line of the stats file is JSON: one per stage in order, with the meter sampled along the
// whole way, then the run's line; a bot whose ads are all closed keeps out of reward gates
TEST_F(Velmoro, StatsFileHasALinePerStageAndOneForTheRun) {
    const fs::path stats = dir / "stats.jsonl";
    EXPECT_EQ(Run({"--headless", "--bot", "--bot-skill", "average", "--fresh", "--seed", "2", "--stages", "2",
                   "--ads", "viewer=close", "--data-dir", DataDir(), "--stats-file", stats.string()}),
              0)
        << Err();
    std::istringstream lines(ReadFile(stats));
    std::vector<nlohmann::json> stages;
    nlohmann::json run;
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        if (j.contains("stage")) stages.push_back(j);
        if (j.contains("run")) run = j["run"];
    }
    ASSERT_EQ(stages.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const auto& s = stages[static_cast<size_t>(k)];
        EXPECT_EQ(s["stage"], k);
        EXPECT_EQ(s["track"], k);
        const auto& meter = s["meter"];
        ASSERT_GE(meter.size(), 10u);
        for (size_t i = 1; i < meter.size(); ++i) EXPECT_GE(meter[i][0], meter[i - 1][0]) << "sample " << i;
        // The last sample is where the runner stopped, with the level it finished at
        EXPECT_GT(meter.back()[0].get<double>(), 1000.0);
        EXPECT_EQ(meter.back()[1], s["level"]);
    }
    EXPECT_EQ(run["skill"], "average");
    EXPECT_EQ(run["rewardGates"], false) << "every ad is closed: reward gates bring nothing";
    EXPECT_EQ(run["stages"], 2);
    EXPECT_EQ(run["tradesAgreed"].get<int>() + run["tradesRefused"].get<int>(), 1) << "the trade after the first stage";
}

TEST_F(Velmoro, TermSignalEndsTheRunAtAFrameEndWithTheSummaryTheDumpAndTheStore) {
    const fs::path log = dir / "log.txt", dump = dir / "scene.json";
    Start({"--headless", "--bot", "--fresh", "--seed", "3", "--stages", "1000", "--data-dir", DataDir(), "--log-file",
           log.string(), "--dump-scene", dump.string()});
    // The log file has each line as it is written: wait until the run scene is playing
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Has(ReadFile(log), "\"GameScene\" loaded") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Has(ReadFile(log), "\"GameScene\" loaded")) << Err();
    kill(pid, SIGTERM);
    EXPECT_EQ(Wait(), 128 + SIGTERM);

    EXPECT_TRUE(Has(Err(), "velmoro: stopped by SIGTERM after frame")) << Err();
    EXPECT_TRUE(Has(Out(), "velmoro: stages ")) << Out();
    const nlohmann::json scenes = nlohmann::json::parse(ReadFile(dump), nullptr, false);
    ASSERT_FALSE(scenes.is_discarded()) << "the dump is not whole JSON";
    EXPECT_TRUE(Has(scenes.dump(), "\"GameScene\""));
    // The store was closed properly and holds the run's progress
    EXPECT_EQ(Run({"save", "get", "StageNum", "--data-dir", DataDir()}), 0) << Err();
}

TEST_F(Velmoro, SecondsCountTheGameClockNotTheTimeAnAdIsOnScreen) {
    // The start-up ad is up for 5 s within the first two seconds of play; two seconds at 60 frames
    // a second are still 120 frames
    EXPECT_EQ(Run({"--headless", "--bot", "--fresh", "--seconds", "2", "--ads", "fill=1,latency=0.1,duration=5,viewer=watch",
                   "--data-dir", DataDir()}),
              0);
    EXPECT_TRUE(Has(Out(), "ads shown 1")) << Out();
    EXPECT_TRUE(Has(Out(), "frames 120, game time 2.0 s")) << Out();
}

// Offline from the start the game waits behind the connection alert: no consent is gathered, so
// no ad is ever requested (the simulated network's own offline answer is covered beside it)
TEST_F(Velmoro, OfflineHoldsTheGameAndRequestsNoAd) {
    EXPECT_EQ(Run({"--headless", "--fresh", "--offline", "--seconds", "3", "--ads", "fill=1,latency=0.1",
                   "--data-dir", DataDir()}),
              0);
    EXPECT_FALSE(Has(Err(), "loaded with response")) << Err();
    EXPECT_TRUE(Has(Out(), "ads shown 0")) << Out();
}

} // namespace
