#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

// Hands over to the run scene: on its first frame it asks the loading overlay to load "GameScene".
// Sits in the scene that leads into the run scene.
class SceneLoader : public Behaviour {
  public:
    void Start() override;
};

} // namespace velmoro
