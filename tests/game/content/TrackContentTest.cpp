// The track files: the shipped tracks against the game's design targets, and the loader's faults
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "game/content/TrackContent.h"
#include "tests/support/TempStore.h"

namespace velmoro {
namespace {

// Turns a track's length into running time. The allowed 25 to 40 seconds thus mean a finish
// between 1200 and 1920 units.
constexpr float kRunnerSpeed = 48.0f;   // units per second along the path

// [SECTION] The shipped tracks

class ShippedTracks : public ::testing::Test {
protected:
    std::vector<TrackContent> tracks;
    // Runs before each test of this fixture, so a test gets freshly loaded tracks; if the load
    // fails, the test body is skipped.
    void SetUp() override { ASSERT_TRUE(LoadTracks(DefaultTracksDir(), tracks)); }
};

TEST_F(ShippedTracks, FiveTracksOfTwentyFiveToFortySecondsWithTheirPieces) {
    ASSERT_EQ(tracks.size(), 5u);
    for (const auto& t : tracks) {
        SCOPED_TRACE(t.file);
        const float seconds = t.finish / kRunnerSpeed;
        EXPECT_GE(seconds, 25.0f);
        EXPECT_LE(seconds, 40.0f);
        EXPECT_GE(t.gateRows.size(), 6u);
        EXPECT_LE(t.gateRows.size(), 10u);
        // The two signs are collected over the whole track: a single row may hold only gains or
        // only losses, but the track needs both.
        bool plus = false, minus = false;
        for (const auto& row : t.gateRows) {
            // Pairs and triples only; a row with a reward gate beside it may have fewer
            EXPECT_LE(row.gates.size(), 3u);
            for (const auto& g : row.gates) {
                EXPECT_GE(std::abs(g.value), 5);
                EXPECT_LE(std::abs(g.value), 30);
                plus |= g.value > 0;
                minus |= g.value < 0;
            }
        }
        EXPECT_TRUE(plus && minus);
        EXPECT_GE(t.traps.size(), 2u);
        EXPECT_LE(t.traps.size(), 4u);
        EXPECT_TRUE(std::any_of(t.traps.begin(), t.traps.end(), [](const TrapEntry& s) { return bool(s.button); }));
        // Single gems are counted here, as a line of gems in the file is loaded as separate
        // entries.
        EXPECT_GE(t.gems.size(), 15u);
        EXPECT_LE(t.gems.size(), 30u);
        EXPECT_GE(t.jumpPads.size(), 1u);
        EXPECT_LE(t.jumpPads.size(), 2u);
        EXPECT_FALSE(t.rewardGates.empty());
    }
}

// What a runner collects: the best gate of every row (careful), or whatever stands in the
// middle of the road, where a runner that never steers goes (careless; its card is about 4 wide)
int Collected(const TrackContent& t, bool careful) {
    // The runner and an obstacle meet when the distance between their centres is below the sum of
    // their half widths. For a trap that is 4 + 2 = 6: one at x = 5 is hit, one at x = 6 is
    // passed.
    constexpr float kRunnerHalfWidth = 2.0f;
    constexpr float kTrapHalfWidth = 4.0f;
    int meter = 0;
    for (const auto& row : t.gateRows) {
        if (careful) {
            // Starting from the first gate and not from 0 keeps the result right for a row that
            // holds only losses. The row must have at least one gate.
            int best = row.gates.front().value;
            for (const auto& g : row.gates) best = std::max(best, g.value);
            meter += best;
        } else {
            // Each gate within reach counts, so a row may add more than one value or none. With a
            // row width of 10 the reach is 5 + 2 = 7 to either side.
            for (const auto& g : row.gates)
                if (std::abs(g.x) < row.width * 0.5f + kRunnerHalfWidth) meter += g.value;
        }
    }
    // A careful runner is taken to avoid the traps, so only the careless one loses 10 for each
    // trap in its way.
    if (!careful)
        for (const auto& trap : t.traps)
            if (std::abs(trap.spot.x) < kTrapHalfWidth + kRunnerHalfWidth) meter -= 10;
    return meter;
}

TEST_F(ShippedTracks, ACarefulRunnerReachesLevel2AndOneThatNeverSteersFallsBack) {
    for (const auto& t : tracks) {
        SCOPED_TRACE(t.file);
        // Both bounds apply to each track by itself, so a generous track cannot make up for a poor
        // one. Changing gate values or moving traps in a track file can break either of them.
        EXPECT_GE(Collected(t, true), 40) << "two level steps of 20";
        EXPECT_LT(Collected(t, false), 0);
    }
}

TEST_F(ShippedTracks, TheFirstTrackCarriesBothRewardArrangements) {
    const TrackContent& first = tracks.front();
    const RewardGroup* firstPass = first.FindRewardGroup(kFirstPassRewardGroup);
    const RewardGroup* later = first.FindRewardGroup(kLaterPassRewardParent);
    // Fatal, because both pointers are followed below.
    ASSERT_TRUE(firstPass && later);
    EXPECT_TRUE(firstPass->active);
    EXPECT_FALSE(firstPass->gates.empty());
    // The gates of the later arrangement sit in a child of the group found, not in the group
    // itself. The child list must not be empty before front() is read.
    ASSERT_FALSE(later->children.empty());
    EXPECT_FALSE(later->children.front().active) << "the later passes' arrangement starts switched off";
    EXPECT_FALSE(later->children.front().gates.empty());
}

// [SECTION] Faults

// A small valid track; each fault case changes one thing
const char* kGood = R"({
  "path": [[0, 0, 0], [0, 0, 1000]],
  "finish": 900,
  "gateRows": [{"at": 100, "gates": [{"x": -9, "value": 10}, {"x": 9.5, "value": -10}]}],
  "rewardGates": [{"name": "A", "gates": [{"at": 300, "x": 0, "sweep": 5}]}],
  "traps": [{"at": 400, "x": 0, "button": {"at": 350, "x": 10}}],
  "gems": [{"at": 50, "x": 0, "count": 3, "spacing": 10}],
  "jumpPads": [{"at": 600, "x": 0}]
})";

// Changes only the first place where the text is found. If it is not found, the test fails by
// name; otherwise a case that no longer fits kGood would parse the unchanged good file. The second
// check is needed because replace throws when given npos as its position.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(TrackContent, AGoodFileLoadsWithEveryPieceInPlace) {
    TrackContent t;
    ASSERT_TRUE(ParseTrack(kGood, "good.json", t));
    EXPECT_EQ(t.path.size(), 2u);
    EXPECT_EQ(t.finish, 900);
    ASSERT_EQ(t.gateRows.size(), 1u);
    // The file gives no width for this row, so the default for its two gates is used.
    EXPECT_EQ(t.gateRows[0].width, DefaultGateWidth(2));
    EXPECT_EQ(t.gateRows[0].gates[1].value, -10);
    ASSERT_EQ(t.gems.size(), 3u);
    // The line of 3 gems starts at 50 with a spacing of 10, which places them at 50, 60 and 70.
    EXPECT_EQ(t.gems[2].at, 70);
    ASSERT_TRUE(t.traps[0].button);
    EXPECT_EQ(t.traps[0].button->x, 10);
    EXPECT_EQ(t.rewardGates[0].gates[0].sweep, 5);
}

// One replacement in kGood and the field its error must name. The text to replace has to match
// kGood to the letter, spaces included.
struct FaultCase {
    const char* from;
    const char* to;
    const char* field;   // the error line names it
};

TEST(TrackContent, EachFaultIsReportedWithItsFieldAndNothingIsLoaded) {
    // Several faults are wrong only in relation to another value. The finish of 1200 lies beyond
    // the path, which is 1000 long, and the row at 950 lies beyond the finish at 900. The button
    // at 450 comes after its trap at 400. With a spacing of 500 the third gem would be at 50 + 2 *
    // 500 = 1050. Gates at -9 and 2 are faulty only as a pair, so the error names the row's gates
    // and not a single one.
    const FaultCase cases[] = {
        {"\"finish\": 900", "\"finish\": 1200", "finish"},
        {"[[0, 0, 0], [0, 0, 1000]]", "[[0, 0, 0], [0, 0, 0]]", "path[1]"},
        {"[[0, 0, 0], [0, 0, 1000]]", "[[0, 0, 0]]", "path"},
        {"{\"x\": -9, \"value\": 10}", "{\"x\": -19, \"value\": 10}", "gateRows[0].gates[0].x"},
        {"{\"x\": 9.5, \"value\": -10}", "{\"x\": 9.5, \"value\": 0}", "gateRows[0].gates[1].value"},
        {"{\"x\": 9.5, \"value\": -10}", "{\"x\": 2, \"value\": -10}", "gateRows[0].gates"},
        {"{\"at\": 100, \"gates\"", "{\"at\": 950, \"gates\"", "gateRows[0].at"},
        {"\"sweep\": 5", "\"sweep\": 20", "rewardGates[0].gates[0].sweep"},
        {"{\"at\": 350, \"x\": 10}", "{\"at\": 450, \"x\": 10}", "traps[0].button.at"},
        {"\"count\": 3, \"spacing\": 10", "\"count\": 3", "gems[0].spacing"},
        {"\"count\": 3, \"spacing\": 10", "\"count\": 3, \"spacing\": 500", "gems[0]"},
        {"\"jumpPads\"", "\"jumpPad\"", "jumpPad"},
        {"\"name\": \"A\"", "\"name\": \"\"", "rewardGates[0].name"},
        {"{\"at\": 600, \"x\": 0}", "{\"at\": 600}", "jumpPads[0].x"},
        {"\"finish\": 900,", "\"finish\": 900", "(file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        LogCapture log;
        TrackContent t;
        // None of the texts contains this finish, so any write to the output would show.
        t.finish = -1;
        EXPECT_FALSE(ParseTrack(Replace(kGood, c.from, c.to), "bad.json", t));
        EXPECT_EQ(t.finish, -1) << "a faulty file leaves the output alone";
        // The colon after the field makes the match exact at its end: "path" does not accept an
        // error about "path[1]".
        EXPECT_TRUE(log.Contains(std::string("tracks: bad.json: ") + c.field + ":")) << "expected the field " << c.field;
    }
}

// A hand-edited number must not make the loader (or the stage) build more than a track can hold
TEST(TrackContent, CountsAndCoordinatesBeyondWhatATrackHoldsAreRefused) {
    // Joins copies of an item with commas: "5" three times gives "5, 5, 5".
    auto repeated = [](const std::string& item, int times) {
        std::string list;
        for (int i = 0; i < times; ++i) list += (i ? ", " : "") + item;
        return list;
    };
    // Builds the reward groups from the inside out: the innermost group is wrapped kMaxRewardDepth
    // + 1 times, which goes past the permitted depth. The level number in the names keeps them
    // distinct, so a repeated name is not the fault.
    std::string nested = R"({"name": "deep", "gates": []})";
    for (int level = 0; level < kMaxRewardDepth + 1; ++level)
        nested = R"({"name": "n)" + std::to_string(level) + R"(", "children": [)" + nested + "]}";
    // Where a list is filled up, kGood's own entries come on top, so kMaxTraps added traps make
    // one too many. The finish of 50000 comes with a path extended to 99000, so that it lies on
    // the path and only its size is at fault. That case also matches the line break and indent
    // between path and finish, so laying out kGood differently means changing it here.
    const struct {
        std::string from, to;
        const char* field;
    } cases[] = {
        {"\"count\": 3", "\"count\": 2000000000", "gems[0].count"},
        {"\"spacing\": 10", "\"spacing\": 0.1", "gems[0].spacing"},
        {"\"gems\": [", "\"gems\": [{\"at\": 60.5, \"x\": 1}, ", "gems"},   // on a gem of the line
        {"\"gems\": [", "\"gems\": [" + repeated("{\"at\": 1, \"x\": 0}", kMaxTrackGems) + ", ", "gems"},
        {"[0, 0, 1000]]", "[0, 0, 1e30]]", "path[1]"},
        {"[[0, 0, 0], [0, 0, 1000]]", "[" + repeated("[0, 0, 0]", kMaxPathPoints + 1) + "]", "path"},
        {"[0, 0, 1000]],\n  \"finish\": 900", "[0, 0, 99000]],\n  \"finish\": 50000", "finish"},
        {"{\"at\": 100, \"gates\"", "{\"at\": 100, \"width\": 1e30, \"gates\"", "gateRows[0].width"},
        {"[{\"x\": -9, \"value\": 10}, {\"x\": 9.5, \"value\": -10}]",
         "[" + repeated("{\"x\": 0, \"value\": 5}", kMaxGatesInRow + 1) + "]", "gateRows[0].gates"},
        {"\"rewardGates\": [", "\"rewardGates\": [" + nested + ", ", "rewardGates[0]"},
        {"\"traps\": [", "\"traps\": [" + repeated("{\"at\": 1, \"x\": 0}", kMaxTraps) + ", ", "traps"},
    };
    for (const auto& c : cases) {
        // The trace is cut to 60 characters, as the repeated lists would otherwise fill the
        // failure output.
        SCOPED_TRACE(c.to.substr(0, 60));
        LogCapture log;
        TrackContent t;
        EXPECT_FALSE(ParseTrack(Replace(kGood, c.from, c.to), "big.json", t));
        // There is no colon after the field here, so an error about something inside it also fits.
        EXPECT_TRUE(log.Contains(std::string("tracks: big.json: ") + c.field)) << "expected the field " << c.field;
        // Even a list with very many entries may log only a few errors, so that one bad file does
        // not flood the log.
        EXPECT_LE(log.Errors(), 3);
    }
}

TEST(TrackContent, GroupNamesAreUniqueAcrossTheWholeTree) {
    LogCapture log;
    TrackContent t;
    // The child repeats the name of its own parent, so comparing names only among neighbours in
    // one list would not notice it.
    const std::string nested = Replace(kGood, "\"name\": \"A\",", "\"name\": \"A\", \"children\": [{\"name\": \"A\"}],");
    EXPECT_FALSE(ParseTrack(nested, "bad.json", t));
    EXPECT_TRUE(log.Contains("rewardGates[0].children[0].name: \"A\" is already"));
}

// [SECTION] The folder

class TrackFolder : public ::testing::Test {
protected:
    // This must stay declared before dir, which refers to its path: members are initialised in the
    // order of their declaration.
    test::TempDir temp{"velmoro-tracks"};
    const std::filesystem::path& dir = temp.path();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load reads it. Writing the same name again replaces the old content.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // track0.json needs two named reward groups that kGood does not have; the tracks after it load
    // without them. The parent group here has one child, which starts switched off.
    std::string WithSwapGroups() {
        return Replace(kGood, "[{\"name\": \"A\", \"gates\": [{\"at\": 300, \"x\": 0, \"sweep\": 5}]}]",
                       R"([{"name": "GateRewardMoving2", "gates": [{"at": 300, "x": 0}]},
                           {"name": "GateRewardMovingParent", "children": [{"name": "B", "active": false}]}])");
    }
};

TEST_F(TrackFolder, TracksAreReadInNumberOrderAndAGapInTheNumbersIsAnError) {
    Write("track0.json", WithSwapGroups());
    Write("track1.json", kGood);
    Write("track3.json", kGood);
    // The leading zero keeps this from being a track's name. Its content is not JSON, so reading
    // it would add an error and break the count of 1 below.
    Write("track03.json", "not a track's name");
    std::vector<TrackContent> tracks;
    {
        LogCapture log;
        // Tracks 0, 1 and 3 are good by themselves, so the gap at 2 is the only reason for the
        // refusal.
        EXPECT_FALSE(LoadTracks(dir.string(), tracks));
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_TRUE(log.Contains("track2.json: missing (the tracks are numbered without gaps up to track3.json)"));
    }
    Write("track2.json", kGood);
    ASSERT_TRUE(LoadTracks(dir.string(), tracks));
    ASSERT_EQ(tracks.size(), 4u);
    // Index and file number must agree: tracks[2] comes from track2.json, although that file was
    // written last.
    for (size_t i = 0; i < tracks.size(); ++i)
        EXPECT_NE(tracks[i].file.find("track" + std::to_string(i) + ".json"), std::string::npos);
}

TEST_F(TrackFolder, AMissingFirstTrackOrItsSwapGroupsOrOneBadFileStopsTheLoad) {
    // The same vector goes through the three failing loads, so finding it empty at the end shows
    // that none of them left tracks in it.
    std::vector<TrackContent> tracks;
    {
        // Each block has a capture of its own, so a line logged by an earlier load cannot satisfy
        // a later check.
        LogCapture log;
        EXPECT_FALSE(LoadTracks(dir.string(), tracks));
        EXPECT_TRUE(log.Contains("track0.json: missing"));
    }
    {
        // The file is a valid track but lacks both groups, and one load has to report the two of
        // them together.
        Write("track0.json", kGood);
        LogCapture log;
        EXPECT_FALSE(LoadTracks(dir.string(), tracks));
        EXPECT_TRUE(log.Contains("needs a group \"GateRewardMoving2\""));
        EXPECT_TRUE(log.Contains("needs a group \"GateRewardMovingParent\""));
    }
    {
        // With track0.json now complete, the broken second file is the only fault left. The good
        // first track must not be handed over without it.
        Write("track0.json", WithSwapGroups());
        Write("track1.json", "{");
        LogCapture log;
        EXPECT_FALSE(LoadTracks(dir.string(), tracks));
        EXPECT_TRUE(log.Contains("track1.json: (file): not valid JSON"));
    }
    EXPECT_TRUE(tracks.empty());
}

} // namespace
} // namespace velmoro
