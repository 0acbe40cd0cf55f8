#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace velmoro {

// One tab: the button shown while it is selected, the one shown while it is not, and its panel
struct ScenePair {
    Ref<Button> activeButton;     // no action of its own
    Ref<Button> inactiveButton;   // clicking it selects the tab
    Ref<GameObject> Panel;
};

// A row of tabs with their panels: clicking an unselected tab selects it and deselects the others.
// Until the first click the scene data's arrangement holds. Makes the scene's UI event dispatcher
// when it has none.
class SceneController : public Behaviour {
public:
    std::vector<ScenePair> Pairs;

    void OnButtonClicked(const ScenePair& clickedPair);
    void InActivateAll();

    void Awake() override;
};

} // namespace velmoro
