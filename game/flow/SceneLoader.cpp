#include "game/flow/SceneLoader.h"

#include "game/flow/LoadingSceneController.h"

namespace velmoro {

void SceneLoader::Start() {
    // Empty only when the overlay's template is missing (already an error line)
    if (auto overlay = LoadingSceneController::Instance()) overlay->LoadScene("GameScene");
}

} // namespace velmoro
