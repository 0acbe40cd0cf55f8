#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace velmoro {

// Places the stage's track on the first frame: the templates take their stages in list order
// (stage number modulo their count, independent of the character rotation) and the placed track
// and its path go to the stage controller, where the runner picks the path up. The first track,
// met again on a later pass through the list, swaps its reward-gate arrangement: the first stage
// of an install has its own.
class MapSpawner : public Behaviour {
public:
    std::vector<Prefab> Maps;   // scene data: the track templates, must not be empty

    // Which template a stage runs on
    static int MapIndex(int stageNum, int mapCount) { return stageNum % mapCount; }

    void Start() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
