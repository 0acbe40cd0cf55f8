#include "game/scenes/Launch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/TradeScene.h"

namespace velmoro::game {
namespace {

// Until the game's own scenes exist, a small built-in scene: one object that turns
struct Spinner : Behaviour {
    void Update() override { transform().Rotate({0, 90.0f * Time::deltaTime(), 0}); }
};

} // namespace

bool Setup(const LaunchOptions&) {
    if (!LoadCardContent()) return false;
    if (!CheckTradeContent(CardsContent())) return false;
    // BootScene and IntroScene come first once they exist; until then the run scene opens the game
    SceneManager::SetBuildOrder({{"GameScene", BuildGameScene},
                                 {"TradeScene", BuildTradeScene},
                                 {"DemoScene", [] { GameObject::Create("Spinner")->AddComponent<Spinner>(); }}});
    return true;
}

bool Finished() { return false; }

std::string Summary() { return "demo scene"; }

} // namespace velmoro::game
