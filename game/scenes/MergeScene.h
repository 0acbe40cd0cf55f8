#pragma once
#include "game/content/MergeContent.h"

namespace velmoro::game {

// content/merge.json, checked against the run's player characters; false after error lines
// naming the file, the field and the problem
bool LoadMergeContent(const std::string& path = DefaultMergePath());
// The merge content; loads the default file on first use if start-up has not
const MergeContent& MergeContentData();
// The player character (its index in the card content) behind merge character i
int MergeRosterIndex(int i);

// "MergeScene" (build index 4): the character large at the top with its grade picture and the
// switch buttons beside it, the affection gauge with its markers, locks and flying heart, the
// board of slots and tokens, the gem counter, the buy button with its price, the back button,
// the four tutorial panels and the illustration viewer.
void BuildMergeScene();

} // namespace velmoro::game
