#pragma once

namespace velmoro::game {

// "GameScene": one stage of the run. Its controller object (GameManager, UIManager,
// CardManager) comes first, then the runner with its camera, then the heads-up display
void BuildGameScene();

} // namespace velmoro::game
