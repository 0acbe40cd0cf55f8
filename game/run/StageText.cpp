/*
 * Writes the stage label once, at start, counting from 1: StageNum 0 reads as stage 1. Without a
 * label or a GameManager the text stays unchanged.
 */
#include "game/run/StageText.h"

#include <string>

#include <nlohmann/json.hpp>

#include "game/content/Strings.h"
#include "game/run/GameManager.h"

namespace velmoro {

void StageText::Start() {
    txt = GetComponent<TextLabel>();
    auto gm = GameManager::Instance();
    if (txt && gm) txt->text = Text("hud.stage", gm->StageNum + 1);
}

void StageText::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["txt"] = txt ? nlohmann::json(txt->text) : nlohmann::json();
}

} // namespace velmoro
