#pragma once
#include <vector>

#include "engine/assets/Assets.h"

namespace velmoro {

// One level of one character's token set
struct TokenData {
    int level = 1;
    SpritePtr sprite;
    int favorValue = 0;   // affection the character gains when a token of this level is fed to it
};

// One character's token set. Its size is the highest level: a token merges only below it
struct FavorItem {
    std::vector<TokenData> ItemSet;
};

} // namespace velmoro
