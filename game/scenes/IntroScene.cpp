#include "game/scenes/IntroScene.h"

#include "engine/art/ArtNames.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/flow/SceneLoader.h"

namespace velmoro::game {

void BuildIntroScene() {
    GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();

    auto canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();

    auto backgroundObject = GameObject::Create("Background", &canvasObject->transform());
    auto backgroundRect = backgroundObject->AddComponent<RectTransform>();
    backgroundRect->SetAnchors({0, 0}, {1, 1});
    backgroundRect->SetSizeDelta({0, 0});
    auto background = backgroundObject->AddComponent<Image>();
    background->sprite = Assets::GetSprite(art::kBackgroundTile);

    auto titleObject = GameObject::Create("Title", &canvasObject->transform());
    auto titleRect = titleObject->AddComponent<RectTransform>();
    titleRect->SetSizeDelta({900, 160});
    titleRect->SetAnchoredPosition({0, 200});
    auto title = titleObject->AddComponent<TextLabel>();
    title->text = "Velmoro";
    title->fontSize = 120;
    title->raycastTarget = false;
}

} // namespace velmoro::game
