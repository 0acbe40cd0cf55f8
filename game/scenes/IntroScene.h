#pragma once

namespace velmoro::game {

// "IntroScene", build index 1: the title card that hands over to the run scene through the
// loading overlay (SceneLoader)
void BuildIntroScene();

} // namespace velmoro::game
