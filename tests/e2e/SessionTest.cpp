// Whole runs of the executable: a recorded session played again, and the soak run's checks
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/support/TempStore.h"

namespace {

namespace fs = std::filesystem;

using velmoro::test::ReadFile;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Session : public ::testing::Test {
protected:
    // The executable headless (no display), its output in out and err; the exit status
    int Run(const std::string& args) {
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VELMORO_EXE) + " " + args + " >" +
                                    (dir / "out").string() + " 2>" + (dir / "err").string();
        const int status = std::system(command.c_str());
        out = ReadFile(dir / "out");
        err = ReadFile(dir / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    std::string Dump(const char* dataDir) {
        EXPECT_EQ(Run("save dump --data-dir " + Path(dataDir)), 0) << err;
        return out;
    }
    // The summary line without what the machine decides (start-up and wall time)
    static std::string Summary(const std::string& output) {
        std::smatch m;
        if (!std::regex_search(output, m, std::regex("velmoro: stages [^\n]*"))) return "no summary";
        return std::regex_replace(std::regex_replace(m.str(), std::regex(", start-up [0-9]+ ms"), ""),
                                  std::regex("wall time [0-9.]+ s"), "");
    }

    velmoro::test::TempDir temp{"velmoro-session"};
    fs::path dir = temp.path();
    std::string out, err;
};

TEST_F(Session, ABotSessionReplayedWithoutTheBotEndsInTheSameStore) {
    // A store with a history, so the recording must carry it; then a session with ads that close
    // early or fail and a network that drops
    ASSERT_EQ(Run("--headless --bot --fresh --seed 4 --stages 1 --data-dir " + Path("played")), 0) << err;
    const std::string flags = "--headless --bot --seed 11 --stages 6 --data-dir " + Path("played") +
                              " --ads fill=0.7,latency=1,fail-open=0.2,duration=2,viewer=random --net-flaps 20";
    ASSERT_EQ(Run(flags + " --record " + Path("session.jsonl")), 0) << err;
    const std::string played = Summary(out);
    ASSERT_TRUE(Has(played, "stages 6")) << out;
    const std::string recording = ReadFile(Path("session.jsonl"));
    ASSERT_TRUE(Has(recording, "\"net\":true")) << "the network never dropped";
    ASSERT_TRUE(Has(recording, "\"skip\":")) << "the bot drew nothing";

    ASSERT_EQ(Run("--replay " + Path("session.jsonl") + " --data-dir " + Path("replayed")), 0) << err;
    EXPECT_EQ(Summary(out), played);
    EXPECT_EQ(Dump("replayed"), Dump("played"));
}

// Reduced motion and larger text change only what the stages look like: the same seed plays the
// same stages (tracks, levels, gems, the meter along the way), in English or German
TEST_F(Session, PresentationSettingsLeaveThePlayAsItWas) {
    std::string stages[2];
    for (int reduced = 0; reduced < 2; ++reduced) {
        const std::string data = reduced ? "reduced" : "full";
        fs::create_directories(dir / data);
        if (reduced) {
            ASSERT_EQ(Run("save set reducedMotion true --data-dir " + Path("reduced")), 0) << err;
            ASSERT_EQ(Run("save set largerText true --data-dir " + Path("reduced")), 0) << err;
            ASSERT_EQ(Run("save set language '\"de\"' --data-dir " + Path("reduced")), 0) << err;
        }
        ASSERT_EQ(Run("--headless --bot --bot-no-book --seed 5 --stages 3 --data-dir " + (dir / data).string() +
                      " --stats-file " + (dir / (data + ".json")).string()),
                  0)
            << err;
        std::istringstream lines(ReadFile(dir / (data + ".json")));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("{\"stage\"", 0) == 0) stages[reduced] += line + "\n";
    }
    EXPECT_NE(stages[0], "");
    EXPECT_EQ(stages[0], stages[1]);
}

TEST_F(Session, AFileThatIsNotARecordingIsRefused) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"", "empty file"},
        {"{\"velmoro-session\": 2}\n", "line 1: session format 2, this build reads 1"},
        {"[1, 2]\n", "line 1: not a JSON object"},
        {"{\"seed\": 1}\n", "line 1: not a recorded session"},
        {"{\"velmoro-session\": 1}\n{\"s\": 3, \"t\": 4, \"k\": \"wave\"}\n", "line 2: unknown event"},
        {"{\"velmoro-session\": 1}\n{\"s\": 3, \"t\": 4, \"k\": \"press\", \"f\": 99, \"x\": 1, \"y\": 1, \"due\": 4}\n",
         "line 2: bad pointer event"},
        {"{\"velmoro-session\": 1}\n{\"tick\": 1, \"dt\": -1}\n", "line 2: bad frame time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::ofstream(Path("bad.jsonl")) << c.text;
        EXPECT_EQ(Run("--replay " + Path("bad.jsonl") + " --data-dir " + Path("data")), 2);
        EXPECT_TRUE(Has(err, c.line)) << err;
    }
    EXPECT_EQ(Run("--replay " + Path("none.jsonl")), 2);
    EXPECT_TRUE(Has(err, "cannot read")) << err;
    EXPECT_EQ(Run("--headless --frames 1 --record " + Path("a") + " --replay " + Path("b")), 2);
    EXPECT_EQ(Run("--headless --frames 1 --net-flaps 0.5 --data-dir " + Path("data")), 2);
    EXPECT_TRUE(Has(err, "--net-flaps \"0.5\"")) << err;
}

TEST_F(Session, AReplayOfAKilledSessionPlaysToItsLastLine) {
    ASSERT_EQ(Run("--headless --bot --fresh --seed 2 --stages 2 --data-dir " + Path("played") + " --record " +
                  Path("session.jsonl")),
              0)
        << err;
    std::string recording = ReadFile(Path("session.jsonl"));
    recording.erase(recording.rfind("{\"end\""));
    std::ofstream(Path("cut.jsonl")) << recording;
    ASSERT_EQ(Run("--replay " + Path("cut.jsonl") + " --data-dir " + Path("replayed")), 0) << err;
    EXPECT_TRUE(Has(out, "stages 2")) << out;
}

TEST_F(Session, TheInvariantChecksStopARunThatGoesWrong) {
    // A count below zero in the store
    ASSERT_EQ(Run("save set Extra [3,-2] --new --data-dir " + Path("data")), 0) << err;
    EXPECT_EQ(Run("--headless --bot --seed 5 --stages 2 --check-invariants --data-dir " + Path("data")), 3);
    EXPECT_TRUE(Has(err, "invariant: seed 5, stage 0: a count went negative: Extra holds -2")) << err;

    // Offline with nothing bringing the network back: the stage never ends, the watchdog says which
    EXPECT_EQ(Run("--headless --bot --fresh --offline --seed 6 --stages 1 --check-invariants --data-dir " + Path("off")), 3);
    EXPECT_TRUE(Has(err, "invariant: seed 6, stage ")) << err;
    EXPECT_TRUE(Has(err, "has not ended after 900 s")) << err;

    // The same network coming back now and then: the run ends, every check held
    EXPECT_EQ(Run("--headless --bot --fresh --offline --seed 6 --stages 3 --net-flaps 30 --check-invariants --data-dir " +
                  Path("flaps")),
              0)
        << err;
    EXPECT_TRUE(Has(out, "stages 3")) << out;
}

} // namespace
