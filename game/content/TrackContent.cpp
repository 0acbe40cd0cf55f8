/*
 * Reads the numbered track files into TrackContent and refuses those that break the placement
 * rules. LoadTracks scans the folder and takes each number through LoadTrack and ParseTrack, which
 * runs one Check over the parsed JSON. The path is read first, the finish is measured against it,
 * and the pieces are then tested against the finish, so that order must hold. Faults are mostly
 * collected rather than ending the work at the first one, and results are built in locals that
 * reach the caller's out only when no fault was found.
 */
#include "game/content/TrackContent.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/util/ContentFile.h"
#include "engine/save/SaveCodec.h"

namespace velmoro {

namespace {

using nlohmann::json;

// The stream's default form has six significant digits and no trailing zeros, so messages read
// "2.5" where std::to_string would give "2.500000".
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string Index(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

const std::string kRoad = "outside the road, " + Num(kTrackLeftBound) + " to " + Num(kTrackRightBound);

// Collects every fault of one file; `finish` bounds where pieces may stand once it is known
struct Check : ContentCheck {
    explicit Check(const std::string& path) : ContentCheck("tracks", path) {}
    // Stays 0 until Finish() has run, so Along() and the gem lines give wrong answers before that.
    float finish = 0;
    // Counted over the whole file, so nested groups use up the same limit as top-level ones.
    int rewardGroups = 0;
    // Index ranges into track.gems: a first line of 5 gems is {0, 5}, and a second one of 3 is {5,
    // 8}.
    std::vector<std::pair<size_t, size_t>> lines;   // each gem line's first and past-last gem



    bool Number(const json& object, const std::string& where, const char* key, float& out) {
        if (!object.contains(key)) {
            Fail(where + key, "missing");
            return false;
        }
        if (!DecodeSaveFloat(object[key], out)) {
            Fail(where + key, "must be a number");
            return false;
        }
        return true;
    }

    // An absent key counts as success and leaves out alone. Callers therefore put the default into
    // out first and range-check the result either way.
    bool OptionalNumber(const json& object, const std::string& where, const char* key, float& out) {
        return !object.contains(key) || Number(object, where, key, out);
    }

    // The list under key: absent means none; present it must be an array
    const json* List(const json& object, const std::string& where, const char* key) {
        // Null comes back both for an absent list and for a value of the wrong type, but only the
        // second is a fault. A caller that requires the list has to report its absence itself.
        if (!object.contains(key)) return nullptr;
        if (!object[key].is_array()) {
            Fail(where + key, "must be a list");
            return nullptr;
        }
        return &object[key];
    }

    bool Object(const json& v, const std::string& where) {
        if (v.is_object()) return true;
        Fail(where, "must be an object");
        return false;
    }

    // reach is how far a piece extends to each side of x: x = 1 with reach 2 needs the road from
    // -1 to 3. The bounds themselves still count as road.
    void Sideways(float x, float reach, const std::string& field) {
        if (x - reach < kTrackLeftBound || x + reach > kTrackRightBound)
            Fail(field, Num(x) + (reach > 0 ? " ± " + Num(reach) : "") + " is " + kRoad);
    }

    void Along(float at, const std::string& field) {
        if (at < 0 || at > finish) Fail(field, Num(at) + " is off the track, 0 to the finish at " + Num(finish));
    }

    // {"at": .., "x": ..} with its own extra fields
    bool Spot(const json& v, const std::string& where, TrackSpot& out, const std::set<std::string>& extra = {}) {
        if (!Object(v, where)) return false;
        std::set<std::string> known{"at", "x"};
        known.insert(extra.begin(), extra.end());
        OnlyKnown(v, where + ".", known);
        // Both numbers are read before either is judged, so one run reports both when both are
        // missing.
        const bool hasAt = Number(v, where + ".", "at", out.at);
        const bool hasX = Number(v, where + ".", "x", out.x);
        if (!hasAt || !hasX) return false;
        // A spot off the track or the road is a fault, but its numbers are readable. The result is
        // still true, so the caller goes on to check the rest of the piece.
        Along(out.at, where + ".at");
        Sideways(out.x, 0, where + ".x");
        return true;
    }

    // A list of at most `most` entries: beyond that the whole list is refused with one line
    bool Within(const json* list, const std::string& field, size_t most, const char* what) {
        // A null list passes, so callers still need their own null test before looping.
        if (!list || list->size() <= most) return true;
        Fail(field, std::to_string(list->size()) + " " + what + " are more than a track holds (" + std::to_string(most) + ")");
        return false;
    }

    void Path(const json& root, TrackContent& track) {
        if (!root.contains("path") || !root["path"].is_array() || root["path"].size() < 2)
            return Fail("path", "missing (a list of at least two points [x, y, z])");
        const json& points = root["path"];
        if (!Within(&points, "path", kMaxPathPoints, "points")) return;
        for (size_t i = 0; i < points.size(); ++i) {
            const json& p = points[i];
            glm::vec3 v{0.0f};
            bool good = p.is_array() && p.size() == 3;
            // The size was tested first, so p[k] exists for each k; the loop ends at the first
            // coordinate that does not decode.
            for (size_t k = 0; good && k < 3; ++k) good = DecodeSaveFloat(p[k], v[static_cast<int>(k)]);
            if (!good) {
                Fail(Index("path", i), "must be a point [x, y, z] of numbers");
                continue;
            }
            if (std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}) > kMaxTrackCoordinate) {
                Fail(Index("path", i), "is farther out than " + Num(kMaxTrackCoordinate) + " in some direction");
                continue;
            }
            // Equal neighbours would make a segment of length zero, which has no direction. The
            // comparison is with the last point kept, so a faulty entry between two equal points
            // does not hide the repeat.
            if (!track.path.empty() && v == track.path.back()) {
                Fail(Index("path", i), "repeats the point before it");
                continue;
            }
            track.path.push_back(v);
        }
    }

    void Finish(const json& root, TrackContent& track) {
        if (!Number(root, "", "finish", track.finish)) return;
        const float length = track.MinimumLength();
        if (track.finish <= 0 || track.finish > length)
            Fail("finish", Num(track.finish) + " is not on the path, which is at least " + Num(length) + " long");
        else if (track.finish > kMaxTrackFinish)
            Fail("finish", Num(track.finish) + " is longer than a stage runs (" + Num(kMaxTrackFinish) + ")");
        // Also set after a range fault above, but ParseTrack then stops before the pieces are
        // measured against it.
        finish = track.finish;
    }

    void GateRows(const json& root, TrackContent& track) {
        const json* rows = List(root, "", "gateRows");
        if (!Within(rows, "gateRows", kMaxGateRows, "rows")) return;
        for (size_t i = 0; rows && i < rows->size(); ++i) {
            const std::string where = Index("gateRows", i);
            const json& r = (*rows)[i];
            if (!Object(r, where)) continue;
            OnlyKnown(r, where + ".", {"at", "width", "gates"});
            GateRow row;
            if (Number(r, where + ".", "at", row.at)) Along(row.at, where + ".at");
            const json* gates = List(r, where + ".", "gates");
            if (!gates || gates->empty()) {
                Fail(where + ".gates", "missing (a list of gates side by side)");
                continue;
            }
            if (!Within(gates, where + ".gates", kMaxGatesInRow, "gates")) continue;
            // The default depends on the number of gates, so the list is read before the width. It
            // must be in place before OptionalNumber, which leaves it alone when the file gives no
            // width.
            row.width = DefaultGateWidth(static_cast<int>(gates->size()));
            if (OptionalNumber(r, where + ".", "width", row.width) && (row.width <= 0 || row.width > kTrackRightBound - kTrackLeftBound))
                Fail(where + ".width", Num(row.width) + " must be more than 0 and at most the road's width");
            for (size_t g = 0; g < gates->size(); ++g) {
                const std::string gw = where + "." + Index("gates", g);
                const json& gj = (*gates)[g];
                if (!Object(gj, gw)) continue;
                OnlyKnown(gj, gw + ".", {"x", "value"});
                GateEntry gate;
                // Reach 0: only the gate's x has to be on the road, and its width is not counted
                // here.
                if (Number(gj, gw + ".", "x", gate.x)) Sideways(gate.x, 0, gw + ".x");
                if (!gj.contains("value"))
                    Fail(gw + ".value", "missing");
                else if (!DecodeSaveInt(gj["value"], gate.value) || gate.value == 0)
                    Fail(gw + ".value", "must be a whole number other than 0 (+ adds to the meter, - takes)");
                row.gates.push_back(gate);
            }
            // Side by side, never overlapping: a runner must be able to pick one
            std::vector<float> xs;
            // A sorted copy leaves only neighbours to compare, while row.gates keeps the file's
            // order. With a width of 4, gates at -2 and 2 just touch and pass; gates at -1 and 2
            // are 3 apart and overlap.
            for (auto& g : row.gates) xs.push_back(g.x);
            std::sort(xs.begin(), xs.end());
            for (size_t g = 1; g < xs.size(); ++g)
                if (xs[g] - xs[g - 1] < row.width)
                    Fail(where + ".gates", "gates at " + Num(xs[g - 1]) + " and " + Num(xs[g]) + " overlap (each is " +
                                               Num(row.width) + " wide)");
            track.gateRows.push_back(std::move(row));
        }
    }

    void RewardGroups(const json& list, const std::string& where, std::set<std::string>& names,
                      std::vector<RewardGroup>& out, int depth = 1) {
        // The top list has depth 1. Testing before any entry is read bounds the recursion, however
        // deeply the file nests its groups.
        if (depth > kMaxRewardDepth) return Fail(where, "groups nest deeper than " + std::to_string(kMaxRewardDepth) + " levels");
        for (size_t i = 0; i < list.size(); ++i) {
            if (++rewardGroups > kMaxRewardGroups)
                return Fail(where, "more than " + std::to_string(kMaxRewardGroups) + " reward groups in the track");
            const std::string gw = where + "[" + std::to_string(i) + "]";
            const json& g = list[i];
            if (!Object(g, gw)) continue;
            OnlyKnown(g, gw + ".", {"name", "active", "gates", "children"});
            RewardGroup group;
            if (!g.contains("name") || !g["name"].is_string() || g["name"].get<std::string>().empty()) {
                Fail(gw + ".name", "must be a non-empty string (the object's name)");
            } else {
                group.name = g["name"].get<std::string>();
                // names is shared by the whole tree, so a name used at one level cannot return at
                // another and FindRewardGroup has a single candidate.
                if (!names.insert(group.name).second)
                    Fail(gw + ".name", "\"" + group.name + "\" is already the name of another group");
            }
            if (g.contains("active")) {
                if (g["active"].is_boolean())
                    group.active = g["active"].get<bool>();
                else
                    Fail(gw + ".active", "must be true or false");
            }
            const json* gates = List(g, gw + ".", "gates");
            // Drops only the oversized gate list, so the rest of the group, its children included,
            // is still checked.
            if (!Within(gates, gw + ".gates", kMaxRewardGatesInGroup, "gates")) gates = nullptr;
            for (size_t k = 0; gates && k < gates->size(); ++k) {
                const std::string kw = gw + "." + Index("gates", k);
                RewardGateEntry gate;
                if (!Spot((*gates)[k], kw, gate.spot, {"sweep"})) continue;
                // Spot() has already tested x itself, so only a sweep above 0 needs the wider
                // test: x = 1 with sweep 2 must have road from -1 to 3.
                if (OptionalNumber((*gates)[k], kw + ".", "sweep", gate.sweep)) {
                    if (gate.sweep < 0)
                        Fail(kw + ".sweep", "must be 0 or more");
                    else if (gate.sweep > 0)
                        Sideways(gate.spot.x, gate.sweep, kw + ".sweep");
                }
                group.gates.push_back(gate);
            }
            // The children go into the group before it is moved into out, because after the move
            // this local no longer holds them.
            if (const json* children = List(g, gw + ".", "children"))
                RewardGroups(*children, gw + ".children", names, group.children, depth + 1);
            out.push_back(std::move(group));
        }
    }

    void Traps(const json& root, TrackContent& track) {
        const json* traps = List(root, "", "traps");
        if (!Within(traps, "traps", kMaxTraps, "traps")) return;
        for (size_t i = 0; traps && i < traps->size(); ++i) {
            const std::string where = Index("traps", i);
            const json& t = (*traps)[i];
            TrapEntry trap;
            if (!Spot(t, where, trap.spot, {"button"})) continue;
            if (t.contains("button")) {
                TrackSpot button;
                if (Spot(t["button"], where + ".button", button)) {
                    // at grows along the road, so the button needs the smaller value; the same
                    // distance as the trap is refused too.
                    if (button.at >= trap.spot.at)
                        Fail(where + ".button.at", "the button must come before its trap (at " + Num(trap.spot.at) + ")");
                    trap.button = button;
                }
            }
            track.traps.push_back(trap);
        }
    }

    void Gems(const json& root, TrackContent& track) {
        const json* gems = List(root, "", "gems");
        // Bounds the number of entries only. One entry can stand for many gems, so their total is
        // bounded again for each line below.
        if (!Within(gems, "gems", kMaxTrackGems, "gem lines")) return;
        for (size_t i = 0; gems && i < gems->size(); ++i) {
            const std::string where = Index("gems", i);
            const json& g = (*gems)[i];
            TrackSpot first;
            if (!Spot(g, where, first, {"count", "spacing"})) continue;
            int count = 1;
            float spacing = 0;
            if (g.contains("count") && (!DecodeSaveInt(g["count"], count) || count < 1)) {
                Fail(where + ".count", "must be a whole number, 1 or more");
                continue;
            }
            // The min keeps the unsigned subtraction from wrapping round. Because the room is
            // tested before any gem is added, a huge count is refused without filling memory.
            const size_t room = static_cast<size_t>(kMaxTrackGems) - std::min(track.gems.size(), static_cast<size_t>(kMaxTrackGems));
            if (static_cast<size_t>(count) > room) {
                Fail(where + ".count", std::to_string(count) + " gems would make more than a track holds (" +
                                           std::to_string(kMaxTrackGems) + " in all)");
                return;
            }
            if (count > 1) {
                // A single gem needs no spacing and any given one is not read; with spacing at 0,
                // last is simply the gem's own position.
                if (!Number(g, where + ".", "spacing", spacing)) continue;
                if (spacing < kGemGap) {
                    Fail(where + ".spacing", Num(spacing) + " puts gems on each other (" + Num(kGemGap) + " or more)");
                    continue;
                }
            }
            // The last gem is count - 1 steps from the first: at 10 with spacing 2, a count of 5
            // ends at 18. Spot() has already tested the first gem.
            const float last = first.at + spacing * static_cast<float>(count - 1);
            if (last > finish) {
                Fail(where, "the line of " + std::to_string(count) + " runs past the finish, to " + Num(last));
                continue;
            }
            // Each position is worked out from the first gem rather than from the one before, so
            // rounding errors do not add up along a long line.
            for (int k = 0; k < count; ++k) track.gems.push_back({first.at + spacing * static_cast<float>(k), first.x});
            lines.push_back({track.gems.size() - static_cast<size_t>(count), track.gems.size()});
        }
        // Runs after the loop because gems from any two lines can collide, whatever their order in
        // the file.
        Overlaps(track.gems);
    }

    // Gems of different lines standing on each other: sorted along the road, each is compared only
    // with the ones less than a gap ahead. One line for the first such pair, with how many there are
    void Overlaps(const std::vector<TrackSpot>& gems) {
        // Indices are sorted instead of the gems, so lineOf can still place a gem by its index and
        // the track keeps its gem order.
        std::vector<size_t> order(gems.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return gems[a].at < gems[b].at; });
        auto lineOf = [&](size_t gem) {
            // The ranges follow each other without gaps, so the first one that ends past the gem
            // holds it.
            size_t l = 0;
            while (l + 1 < lines.size() && gem >= lines[l].second) ++l;
            return l;
        };
        int pairs = 0;
        std::string first;
        for (size_t i = 0; i < order.size(); ++i)
            for (size_t j = i + 1; j < order.size() && gems[order[j]].at - gems[order[i]].at < kGemGap; ++j) {
                // The inner loop already limits the distance along the road, so a pair counts when
                // both distances are below kGemGap. The zone is a square, not a circle: gems apart
                // by almost a full gap in both directions still count.
                if (std::fabs(gems[order[j]].x - gems[order[i]].x) >= kGemGap) continue;
                if (++pairs == 1) {
                    const size_t a = std::min(lineOf(order[i]), lineOf(order[j])), b = std::max(lineOf(order[i]), lineOf(order[j]));
                    first = Index("gems", a) + " and " + Index("gems", b) + " put gems on each other at " +
                            Num(gems[order[i]].at);
                }
            }
        if (pairs > 0) Fail("gems", first + (pairs > 1 ? " (" + std::to_string(pairs) + " such pairs)" : ""));
    }

    void JumpPads(const json& root, TrackContent& track) {
        const json* pads = List(root, "", "jumpPads");
        if (!Within(pads, "jumpPads", kMaxJumpPads, "jump pads")) return;
        for (size_t i = 0; pads && i < pads->size(); ++i) {
            TrackSpot pad;
            // A pad off the track is stored as well, but its fault makes ParseTrack refuse the
            // whole file.
            if (Spot((*pads)[i], Index("jumpPads", i), pad)) track.jumpPads.push_back(pad);
        }
    }
};

// Searches depth first, a group before its children, and gives null when no group has the name.
// The pointer leads into the searched vectors, so it must not be kept once they change.
const RewardGroup* FindIn(const std::vector<RewardGroup>& groups, const std::string& name) {
    for (const auto& g : groups) {
        if (g.name == name) return &g;
        if (const RewardGroup* inner = FindIn(g.children, name)) return inner;
    }
    return nullptr;
}

} // namespace

// Adds up straight distances, and no curve through the same points can be shorter. Points (0,0,0),
// (0,0,30) and (40,0,30) give 30 + 40 = 70, so a finish up to 70 is on the path. Fewer than two
// points give 0.
float TrackContent::MinimumLength() const {
    float length = 0;
    for (size_t i = 1; i < path.size(); ++i) length += glm::distance(path[i - 1], path[i]);
    return length;
}

const RewardGroup* TrackContent::FindRewardGroup(const std::string& name) const { return FindIn(rewardGates, name); }

float DefaultGateWidth(int gatesInRow) {
    // A little narrower than an even share, so a row has clear gaps between its gates
    const float share = (kTrackRightBound - kTrackLeftBound) / static_cast<float>(std::max(1, gatesInRow));
    // Takes 85% of the share and rounds down to a half: a share of 5 gives 4.25, which becomes 4.
    return std::floor(share * 0.85f * 2.0f) / 2.0f;
}

std::string DefaultTracksDir() {
    return ContentPath("tracks");
}

bool LoadTrack(const std::string& path, TrackContent& out) {
    std::string text;
    if (!ReadContentFile("tracks", path, text)) return false;
    return ParseTrack(text, path, out);
}

bool ParseTrack(const std::string& text, const std::string& path, TrackContent& out) {
    Check check{path};
    json root;
    if (!check.ParseObject(text, "an object with \"path\", \"finish\" and the pieces", root)) return false;
    // "note" is accepted but not read, so a file can carry a remark.
    check.OnlyKnown(root, "", {"note", "path", "finish", "gateRows", "rewardGates", "traps", "gems", "jumpPads"});
    TrackContent track;
    track.file = path;
    check.Path(root, track);
    check.Finish(root, track);
    if (!check.ok) return false;   // without a sound path and finish no piece can be placed
    check.GateRows(root, track);
    std::set<std::string> names;
    if (const json* groups = check.List(root, "", "rewardGates"))
        check.RewardGroups(*groups, "rewardGates", names, track.rewardGates);
    check.Traps(root, track);
    check.Gems(root, track);
    check.JumpPads(root, track);
    if (!check.ok) return false;
    // The only write to out, after the last check, so a refused file leaves the caller's track as
    // it was.
    out = std::move(track);
    return true;
}

namespace {

// The highest N of the folder's track<N>.json files; -1 when there is none
int HighestTrackNumber(const std::string& dir) {
    int highest = -1;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the result stays -1.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // The shortest name that fits, "track0.json", has 11 characters. Testing the length first
        // also keeps the substr positions in range.
        if (name.size() < 11 || name.rfind("track", 0) != 0 || name.substr(name.size() - 5) != ".json") continue;
        // The fixed parts take 10 characters: "track12.json" has 12, so 2 are taken from position
        // 5, giving "12".
        const std::string digits = name.substr(5, name.size() - 10);
        // At most six digits, so stoi cannot overflow.
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        // "track01.json" would count as 1, while LoadTracks builds the name "track1.json" and
        // would look for a different file.
        if (digits.size() > 1 && digits[0] == '0') continue;
        highest = std::max(highest, std::stoi(digits));
    }
    return highest;
}

} // namespace

bool LoadTracks(const std::string& dir, std::vector<TrackContent>& out) {
    std::vector<TrackContent> tracks;
    bool ok = true;
    const int highest = HighestTrackNumber(dir);
    // Numbers start at 0, so the highest one allowed is kMaxTracks - 1. Tested before the loop, so
    // one stray high number does not bring an error line for each number below it.
    if (highest >= kMaxTracks) {
        Log::Error("tracks: " + dir + ": track" + std::to_string(highest) + ".json is beyond the " +
                   std::to_string(kMaxTracks) + " tracks the game takes");
        return false;
    }
    // Runs at least once: for an empty folder highest is -1, max makes it 0, and the missing
    // track0.json is reported. Faults only clear ok, so one run names the faults of all the files.
    for (int i = 0; i <= std::max(highest, 0); ++i) {
        const std::string path = (std::filesystem::path(dir) / ("track" + std::to_string(i) + ".json")).string();
        if (!std::filesystem::exists(path)) {
            Log::Error("tracks: " + path + ": missing (" +
                       (i == 0 ? std::string("the tracks start at track0.json")
                               : "the tracks are numbered without gaps up to track" + std::to_string(highest) + ".json") +
                       ")");
            ok = false;
            continue;
        }
        TrackContent track;
        if (LoadTrack(path, track))
            tracks.push_back(std::move(track));
        else
            ok = false;
    }
    if (!ok) return false;
    // Past the test above, each number from 0 to highest has loaded, so front() exists and is
    // track0.json. Only this track has to hold the two reward groups.
    const TrackContent& first = tracks.front();
    const RewardGroup* parent = first.FindRewardGroup(kLaterPassRewardParent);
    if (!first.FindRewardGroup(kFirstPassRewardGroup)) {
        Log::Error("tracks: " + first.file + ": rewardGates: needs a group \"" + std::string(kFirstPassRewardGroup) +
                   "\" (the first stage's reward gates)");
        ok = false;
    }
    // The test for null comes first because a missing group has no children to look at. A parent
    // without children is refused too, since its first child is the one needed.
    if (!parent || parent->children.empty()) {
        Log::Error("tracks: " + first.file + ": rewardGates: needs a group \"" + std::string(kLaterPassRewardParent) +
                   "\" whose first child holds the reward gates of later passes");
        ok = false;
    }
    if (!ok) return false;
    // All or nothing: a single faulty track leaves the caller's list unchanged.
    out = std::move(tracks);
    return true;
}

} // namespace velmoro
