#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/content/TrackContent.h"

namespace velmoro {

// The track templates: each builds a complete track from its content file. The root ("Track<N>")
// carries the SplinePath the runner follows; below it, in this order:
//   "Gates"      rows "GateRow<i>" standing across the road, each gate "Gate" (Gate, trigger,
//                picture) with its value label "Label" as first child
//   reward groups by their names, nested as in the file; each reward gate is a "GateRewardSpot"
//                on the road holding "GateReward", whose children are "RewardGate" (the Gate,
//                with its animator) and "Picture" (the sprite the gate cycles)
//   "Traps"      "Trap" and "TrapBtn" pieces (a button is linked to the trap it removes)
//   "Gems"       "Gem" (Gem, box trigger) with its mesh "GemMesh" as first child
//   "JumpPads"   "JumpPad" (animator with "Jump", the pad's motion) holding the pad "Jump"
//   "FinishLine" the finish banner and its trigger, where the stage ends
// Pieces stand on the road at their distance along the path and sideways offset, turned with it.
Prefab TrackPrefab(const TrackContent& track, const std::string& name);

// The templates of every track in `dir` (track0.json, track1.json, ...), in stage order. False,
// after the loader's error lines, when a file is missing or does not validate.
bool LoadTrackPrefabs(std::vector<Prefab>& out, const std::string& dir = DefaultTracksDir());

// The run scene's templates, loaded once at start-up: false (after error lines) stops the start
bool LoadTrackTemplates(const std::string& dir = DefaultTracksDir());
// Loads the default folder on first use if start-up has not; empty when it does not validate
const std::vector<Prefab>& TrackTemplates();

} // namespace velmoro
