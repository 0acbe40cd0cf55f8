#pragma once
#include <string>
#include <vector>

#include "game/core/CardDB.h"
#include "game/core/SaveKey.h"

// The game's progress in the save store: the keys of the run, the trade and the collection, with
// their value types. Scenes hand data to each other only through the store's keys; each scene's
// controller loads what it needs when the scene creates it, and every change is saved the moment
// it happens (the whole value, by content). All calls go to SaveStore::Default() on the main thread.
namespace velmoro {

namespace SaveKeys {
// Stages completed: the next stage's number. Written on the first run (0) and by each stage result
inline constexpr SaveKey<int> StageNum{"StageNum", 0, kMaxStageNum};
// Character of a pending replay; 0 = none. Absent: 0, not written. Load it with LoadPendingReplay
inline constexpr SaveKey<int> TmpStageNum{"TmpStageNum"};
// Player and opponent characters' records; load them with LoadCardDBs / LoadOpponentCardDBs
inline constexpr SaveKey<std::vector<CardDB>> CardDBs{"CardDB"};
inline constexpr SaveKey<std::vector<OpponentCardDB>> OpponentCardDBs{"OpponentCardDB"};
// 1 once the trade scene has been opened. Absent: the run scene writes 0
inline constexpr SaveKey<int> IsTradeUI{"IsTradeUI", 0, 1};
// Gem balance. Absent: the run scene writes 0
inline constexpr SaveKey<int> gems{"gems", -kMaxGems, kMaxGems};
// The heads-up card pack was taken since the last stage result. Absent: false, not written
inline constexpr SaveKey<bool> isCardPackOpened{"isCardPackOpened"};
// Progress toward the next card pack, 0 to 1
inline constexpr SaveKey<float> Percentage{"Percentage", 0, 1};
} // namespace SaveKeys

// The pending replay's character: 0 (none) when absent, and when the stored number is not one of
// the characterCount characters (an error line, and 0 written back)
int LoadPendingReplay(int characterCount);

// The stored card records, matched to the characters the game has now (`defaults`: the scene
// data's first-run records, one per character). A stored list from a build with another number of
// characters, or a damaged one, would make the unchecked indexing of the scenes read out of
// bounds, so it is mended on load: missing characters start from their defaults, entries beyond
// the last character are left out, and inside a record a per-level list of the wrong length, a
// negative count or a level outside 0..3 takes the default's values where it is broken; a count
// above kMaxCardAmount is held there. Every
// valid value is kept. A mended list gets an error line per fault and is saved back at once; an
// absent key is mended to the defaults the same way.
std::vector<CardDB> LoadCardDBs(const std::vector<CardDB>& defaults);
std::vector<OpponentCardDB> LoadOpponentCardDBs(const std::vector<OpponentCardDB>& defaults);

} // namespace velmoro
