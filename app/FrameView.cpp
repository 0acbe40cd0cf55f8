/*
 * Names the view from the active scene and, inside GameScene, from the objects that are up.
 * Nothing is remembered between calls.
 */
#include "FrameView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/collection/GachaScript.h"
#include "game/run/UIManager.h"

namespace velmoro {

std::string CurrentView() {
    const std::string scene = SceneManager::GetActiveScene().name;
    if (scene == "TradeScene") return "trade";
    if (scene == "MergeScene") return "merge";
    if (scene != "GameScene") return scene;
    auto canvas = GameObject::Find("GachaCanvas");
    auto gacha = canvas ? canvas->GetComponent<GachaScript>() : Ref<GachaScript>{};
    // Tested before the result panels: with a pack open over a result, the answer is "pack".
    if (gacha && gacha->cardPack) return "pack";
    auto ui = UIManager::Instance();
    if (ui && ((ui->EngindUI && ui->EngindUI->activeInHierarchy()) ||
               (ui->EndingUITwo && ui->EndingUITwo->activeInHierarchy())))
        return "result";
    return "run";
}

} // namespace velmoro
