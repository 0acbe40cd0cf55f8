#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// content/tracks/track<N>.json: the tracks the stages run on, in the order the stages take them
// (stage number modulo the number of tracks). A track is a path and the pieces standing on it.
// Pieces are placed by distance along the path (`at`, from its first point) and sideways offset
// from its centre line (`x`, positive to the right), the same two numbers the runner moves by, so
// a piece stays on the road however the path bends.
//
// A file:
//   {
//     "path":   [[0, 0, 0], [0, 0, 400], [-60, 0, 800], ...],        control points (x, y, z)
//     "finish": 1500,                                               distance of the finish line
//     "gateRows": [{"at": 150, "width": 15, "gates": [{"x": -10, "value": 10}, {"x": 10.5, "value": -15}]}],
//     "rewardGates": [{"name": "GateRewardMoving2", "gates": [{"at": 900, "x": 0.25, "sweep": 8}],
//                      "children": [{"name": "...", "active": false, "gates": [...]}]}],
//     "traps":    [{"at": 400, "x": 0.25, "button": {"at": 340, "x": 12}}],
//     "gems":     [{"at": 60, "x": 0, "count": 5, "spacing": 12}],
//     "jumpPads": [{"at": 700, "x": 0.25}]
//   }
// A gate's value is signed: +10 adds 10 to the level meter, -10 takes 10. A gem entry is a line
// of `count` gems (default 1) `spacing` apart along the path. Reward gates stand in named groups
// (objects of those names are built, nested as written, inactive where "active" is false), so a
// stage can swap one arrangement for another by name.
namespace velmoro {

// The sideways range the runner steers in (Player::leftBound / rightBound): not symmetric
inline constexpr float kTrackLeftBound = -17.5f;
inline constexpr float kTrackRightBound = 18.0f;

// What one track can hold: a file asking for more is refused, so a typo cannot ask for billions of
// pieces. Several times the longest and fullest track the game ships
inline constexpr int kMaxPathPoints = 256;
inline constexpr float kMaxTrackCoordinate = 100000.0f;   // each path coordinate, either way
inline constexpr float kMaxTrackFinish = 20000.0f;
inline constexpr int kMaxGateRows = 200;
inline constexpr int kMaxGatesInRow = 6;
inline constexpr int kMaxRewardGroups = 64;   // in the whole tree
inline constexpr int kMaxRewardDepth = 8;
inline constexpr int kMaxRewardGatesInGroup = 32;
inline constexpr int kMaxTraps = 200;
inline constexpr int kMaxTrackGems = 1000;   // gems, lines spread out
inline constexpr int kMaxJumpPads = 100;
// Gems closer than this along and across the road overlap: each pair would touch every frame
inline constexpr float kGemGap = 1.5f;
inline constexpr int kMaxTracks = 100;

// A place on the track: distance along the path, sideways offset
struct TrackSpot {
    float at = 0;
    float x = 0;
};

struct GateEntry {
    float x = 0;
    int value = 0;   // signed, never 0
};

// Gates side by side across the road at one distance
struct GateRow {
    float at = 0;
    float width = 0;   // of each gate; from the file, or the default for the row's size
    std::vector<GateEntry> gates;
};

struct RewardGateEntry {
    TrackSpot spot;
    float sweep = 0;   // moves from side to side this far either way of x (0: stands still)
};

struct RewardGroup {
    std::string name;
    bool active = true;
    std::vector<RewardGateEntry> gates;
    std::vector<RewardGroup> children;
};

struct TrapEntry {
    TrackSpot spot;
    std::optional<TrackSpot> button;   // passing it first removes the trap
};

struct TrackContent {
    std::string file;   // where it was read from, for messages
    std::vector<glm::vec3> path;
    float finish = 0;
    std::vector<GateRow> gateRows;
    std::vector<RewardGroup> rewardGates;
    std::vector<TrapEntry> traps;
    std::vector<TrackSpot> gems;   // one entry per gem (lines in the file are spread out)
    std::vector<TrackSpot> jumpPads;

    // The length of the control polygon: the curve through the points is never shorter, so a
    // distance within it is on the track
    float MinimumLength() const;
    // The group of that name anywhere in the reward-gate tree, or null
    const RewardGroup* FindRewardGroup(const std::string& name) const;
};

// Gate width when the file gives none: gates in a row share the road between the bounds
float DefaultGateWidth(int gatesInRow);

// The folder content/tracks of the source tree
std::string DefaultTracksDir();

// Reads and validates one track file into `out`. On a fault: one error line per fault naming the
// file, the field and the problem ("tracks: .../track2.json: gateRows[3].gates[1].x: -19 is outside
// the road, -17.5 to 18"), false, and `out` untouched.
bool LoadTrack(const std::string& path, TrackContent& out);
// The same for text already read (path only names it in errors)
bool ParseTrack(const std::string& text, const std::string& path, TrackContent& out);

// Every track of the folder: track0.json, track1.json, ... up to the highest number there is; a
// number missing below it is an error line (the numbering has no gaps). At least one is needed, and the first track must carry the reward-gate arrangement that
// later passes swap in: a group "GateRewardMoving2" and a group "GateRewardMovingParent" with at
// least one child. False (after the error lines) when any file is missing or faulty.
bool LoadTracks(const std::string& dir, std::vector<TrackContent>& out);

// The object names the first track's swap looks for
inline constexpr const char* kFirstPassRewardGroup = "GateRewardMoving2";
inline constexpr const char* kLaterPassRewardParent = "GateRewardMovingParent";

} // namespace velmoro
