#pragma once
#include <string>
#include <vector>

#include "game/core/SlotState.h"

namespace velmoro {

// content/merge.json: the merge screen's characters (each one of the run's player characters, by
// name, in unlocking order), their token sets, the grade targets, the prices, the board and the
// lists a first visit starts from.
struct MergeTokenLevel {
    int level = 1;
    int favorValue = 0;   // affection gained when a token of this level is fed
};

struct MergeCharacter {
    std::string name;                      // a player character of content/cards.json
    float maxFavor = 0.0f;                 // affection at which the character is complete
    std::vector<MergeTokenLevel> tokens;   // levels 1, 2, ... in order
};

struct MergeContent {
    std::vector<MergeCharacter> characters;
    std::vector<float> favorGradeTargetList;   // affection for each grade, ascending
    std::vector<int> spawnCosts;               // entry 1: the price of a bought token
    int slots = 0;                             // board cells
    std::vector<int> lockedSlots;              // cells that never take a bought token
    // What the saved lists hold before the first visit
    std::vector<float> favorabilityList;
    std::vector<int> favorGradetList;
    std::vector<int> slotStateList;
    std::vector<SlotState> slotstatesList;

    bool IsLocked(int slot) const;
};

// Grades have a picture each and tokens a picture per level: no more than the art book paints
inline constexpr int kMaxMergeGrades = 5;
inline constexpr int kMaxMergeTokenLevels = 5;

// content/merge.json of the source tree
std::string DefaultMergePath();

// Reads and validates the file into `out`. On a fault: one error line per fault naming the file,
// the field and the problem ("merge: .../merge.json: characters[2].tokens[1].level: must be 2"),
// false, and `out` untouched. `roster`: the player characters' names, which every merge
// character must be one of.
bool LoadMerge(const std::string& path, const std::vector<std::string>& roster, MergeContent& out);
// The same for text already read (path only names it in errors)
bool ParseMerge(const std::string& text, const std::string& path, const std::vector<std::string>& roster,
                MergeContent& out);

} // namespace velmoro
