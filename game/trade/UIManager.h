#pragma once
#include "engine/core/GameObject.h"
#include "game/util/SceneSingleton.h"

// The trade scene's own UIManager. The run scene has a UIManager of its own with many more panels;
// this one lives in namespace trade so the two never clash, and holds only what the trade needs.
namespace velmoro::trade {

// Holds the trade-failed panel, shown after either side refuses. A second UIManager in the scene
// destroys its own object; the first one stays registered.
class UIManager : public SceneSingleton<UIManager> {
public:
    Ref<GameObject> tradeEndingUI;   // the trade-failed panel, inactive until a refusal

    // The registered manager; empty once its scene is gone
    using SceneSingleton::Instance;

    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro::trade
