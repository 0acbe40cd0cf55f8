/*
 * Picks the stage's track by stage number, instantiates it and hands the object and its path to
 * the game manager. When the first template comes round again, one reward-gate group is switched
 * off and another on.
 */
#include "game/run/MapSpawner.h"

#include <nlohmann/json.hpp>

#include "engine/path/SplinePath.h"
#include "engine/platform/Log.h"
#include "game/content/TrackContent.h"
#include "game/run/GameManager.h"

namespace velmoro {

void MapSpawner::Start() {
    auto gm = GameManager::Instance();
    if (!gm) return;
    // An empty list would make the modulo in MapIndex divide by zero.
    if (Maps.empty()) {
        Log::Error("map spawner: no track templates in Maps; the stage has no track");
        return;
    }
    const int m = MapIndex(gm->StageNum, static_cast<int>(Maps.size()));
    gm->CurrentMap = Instantiate(Maps[static_cast<size_t>(m)]);
    gm->spline = gm->CurrentMap ? gm->CurrentMap->GetComponent<SplinePath>() : Ref<SplinePath>{};
    // With 3 templates, stage 4 runs on template 1 and stops here; stages 3 and 6 go on to the
    // swap.
    if (m != 0 || gm->StageNum <= 0) return;
    // A later pass over the first track: its other reward-gate arrangement
    auto firstPass = GameObject::Find(kFirstPassRewardGroup);
    auto laterParent = GameObject::Find(kLaterPassRewardParent);
    // Both ends are checked before either changes, so the swap is never half done.
    if (!firstPass || !laterParent || laterParent->transform().childCount() == 0) {
        Log::Error(std::string("map spawner: the first track lacks \"") + kFirstPassRewardGroup + "\" or \"" +
                   kLaterPassRewardParent + "\" with a child; reward gates left as built");
        return;
    }
    firstPass->SetActive(false);
    laterParent->transform().GetChild(0).gameObject().SetActive(true);
}

void MapSpawner::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    nlohmann::json maps = nlohmann::json::array();
    for (auto& p : Maps) maps.push_back(p.name);
    fields["Maps"] = maps;
}

} // namespace velmoro
