// Whole runs of the executable: a recorded session played again, and the soak run's checks
#include <algorithm>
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
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " VELMORO_EXE_LAUNCHER " " + std::string(VELMORO_EXE) + " " + args + " >" +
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
        // Fields of the wrong type are refused, never thrown
        {"{\"velmoro-session\": 1, \"seed\": \"abc\"}\n", "line 1: \"seed\" is \"abc\", expected a whole number"},
        {"{\"velmoro-session\": 1, \"seed\": -3}\n", "line 1: \"seed\" is -3, expected a whole number"},
        {"{\"velmoro-session\": 1, \"flags\": [1, 2]}\n", "line 1: \"flags\" is not an object"},
        {"{\"velmoro-session\": 1, \"flags\": {\"stages\": \"x\"}}\n", "line 1: flags: \"stages\" is \"x\""},
        {"{\"velmoro-session\": 1, \"flags\": {\"seconds\": 1e300}}\n", "line 1: flags: \"seconds\" is 1e+300"},
        {"{\"velmoro-session\": 1, \"flags\": {\"offline\": 1}}\n", "line 1: flags: \"offline\" is 1, expected true"},
        {"{\"velmoro-session\": 1, \"store\": {\"gems\": 5}}\n", "line 1: the recorded store's \"gems\" is not"},
        {"{\"velmoro-session\": 1}\n{\"s\": 3, \"t\": 4, \"k\": \"press\", \"f\": 0, \"x\": 1e300, \"y\": 1, \"due\": 4}\n",
         "line 2: bad pointer event"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::ofstream(Path("bad.jsonl")) << c.text;
        EXPECT_EQ(Run("--replay " + Path("bad.jsonl") + " --data-dir " + Path("data")), 2);
        EXPECT_TRUE(Has(err, c.line)) << err;
    }
    // Nesting is bounded before the line is parsed: a deep header is one line, not a blown stack
    std::ofstream(Path("deep.jsonl")) << "{\"velmoro-session\": 1, \"x\": " << std::string(200000, '[') << "\n";
    EXPECT_EQ(Run("--replay " + Path("deep.jsonl") + " --data-dir " + Path("data")), 2);
    EXPECT_TRUE(Has(err, "line 1: nested deeper than")) << err;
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
    // Killed while writing a line: no end line, and the last line cut in its middle
    std::string recording = ReadFile(Path("session.jsonl"));
    recording.erase(recording.rfind("{\"end\""));
    recording.erase(recording.size() - 8);
    std::ofstream(Path("cut.jsonl")) << recording;
    ASSERT_EQ(Run("--replay " + Path("cut.jsonl") + " --data-dir " + Path("replayed")), 0) << err;
    EXPECT_TRUE(Has(out, "stages 2")) << out;
    EXPECT_TRUE(Has(err, "was cut short")) << err;
}

TEST_F(Session, TheBotClosesAConsentErrorAndPlaysOn) {
    EXPECT_EQ(Run("--headless --bot --fresh --seed 3 --stages 2 --consent error --check-invariants --data-dir " +
                  Path("consent")),
              0)
        << err;
    EXPECT_TRUE(Has(out, "stages 2")) << out;
    EXPECT_TRUE(Has(err, "Failed to gather consent: ")) << err;
}

TEST_F(Session, TakingPicturesNeverChangesPlay) {
    for (const char* flags : {"--seed 6 --seconds 12", "--seed 6 --seconds 20 --offline"}) {
        const std::string run = std::string("--headless --bot --fresh ") + flags;
        ASSERT_EQ(Run(run + " --data-dir " + Path("plain") + " --dump-scene " + Path("plain.json")), 0) << err;
        ASSERT_EQ(Run(run + " --data-dir " + Path("shots") + " --dump-scene " + Path("shots.json") + " --screenshots " +
                      Path("pictures")),
                  0)
            << err;
        EXPECT_TRUE(fs::exists(dir / "pictures" / "0004-settings.png")) << flags;
        // Compared whole (a printed difference of two large dumps would cost more than the run)
        const std::string shots = ReadFile(dir / "shots.json"), plain = ReadFile(dir / "plain.json");
        const auto first = std::mismatch(shots.begin(), shots.end(), plain.begin(), plain.end());
        EXPECT_TRUE(shots == plain) << flags << ": the dumps part at byte " << (first.first - shots.begin()) << ": "
                                    << std::string(first.first, std::min(first.first + 80, shots.end()));
        fs::remove_all(dir / "pictures");
    }
}

TEST_F(Session, TheInvariantChecksStopARunThatGoesWrong) {
    // A count below zero in the store
    ASSERT_EQ(Run("save set Extra [3,-2] --new --data-dir " + Path("data")), 0) << err;
    EXPECT_EQ(Run("--headless --bot --seed 5 --stages 2 --check-invariants --data-dir " + Path("data")), 3);
    EXPECT_TRUE(Has(err, "invariant: seed 5, stage 0: a count went negative: Extra holds -2")) << err;
    // A count of the game's own that no load mends, read with the game's decoder
    ASSERT_EQ(Run("save set favorGradetList [0,-1] --new --data-dir " + Path("grades")), 0) << err;
    EXPECT_EQ(Run("--headless --bot --seed 5 --stages 2 --check-invariants --data-dir " + Path("grades")), 3);
    EXPECT_TRUE(Has(err, "a count went negative: favorGradetList holds -1")) << err;

    // Values the game reads soundly, by its decoders and ranges, are no alarm: a negative switch or
    // consent decision (not a count), a stage number of a type the game cannot read (the default)
    for (const char* value : {"soundOn -1", "ConsentDecision -3", "StageNum '\"x\"'", "buyCount -7"})
        ASSERT_EQ(Run("save set " + std::string(value) + " --new --data-dir " + Path("odd")), 0) << err;
    EXPECT_EQ(Run("--headless --bot --seed 5 --stages 1 --check-invariants --data-dir " + Path("odd")), 0) << err;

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

TEST_F(Session, AStalledDeviceNeverHoldsAStageShortOfItsEnd) {
    // Now and then a frame of a third of a second, the runner 16 units on at once: each stage
    // still reaches its result (seed 5 once stood at the end of its third stage's road for good)
    EXPECT_EQ(Run("--headless --bot --fresh --seed 5 --stages 4 --long-frames 5 --check-invariants --data-dir " +
                  Path("stalls")),
              0)
        << err;
    EXPECT_TRUE(Has(out, "stages 4")) << out;
    EXPECT_EQ(Run("--headless --frames 1 --long-frames 0 --data-dir " + Path("stalls")), 2);
    EXPECT_TRUE(Has(err, "--long-frames \"0\": expected the mean seconds between long frames")) << err;
}

} // namespace
