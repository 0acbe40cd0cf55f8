#pragma once
#include <vector>

#include "engine/assets/Assets.h"

namespace velmoro {

// One merge character: when it is complete, its picture per affection grade and the
// illustration behind each grade's marker
struct M_Character {
    int charNo = 0;
    float maxFavor = 0.0f;
    std::vector<SpritePtr> charImgList;
    std::vector<SpritePtr> charIllustList;

    float MaxFavor() const { return maxFavor; }
};

} // namespace velmoro
