/*
 * Puts up the title card, a stretched background tile with the title 200 units above the centre,
 * beside the object whose SceneLoader component does the handover.
 */
#include "game/scenes/IntroScene.h"

#include "game/art/ArtNames.h"
#include "engine/core/GameObject.h"
#include "game/flow/SceneLoader.h"
#include "game/scenes/UiBuild.h"

namespace velmoro::game {

void BuildIntroScene() {
    GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();

    auto canvas = ui::RootCanvas("Canvas");
    Transform& c = canvas->transform();
    ui::Picture("Background", c, {0, 0}, {0, 0}, art::kBackgroundTile, Color::white(), ui::kStretch);
    ui::Label("Title", c, {0, 200}, {900, 160}, "Velmoro", 120);
}

} // namespace velmoro::game
