/*
 * Sets which buttons and tutorials the run scene shows for the current stage, and serves the trade
 * button and the gem counter. Awake registers the instance, and Start relies on that: it goes on
 * only for the registered one, in the run scene, with a GameManager present. Start does not write
 * the gem count; that happens when RefreshGemCount is called.
 */
#include "game/run/UIManager.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/ui/TextLabel.h"
#include "game/content/Strings.h"
#include "game/run/GameManager.h"
#include "game/run/HudLayout.h"

namespace velmoro {

namespace {

// Takes pointers so that the list copies no references; empty ones are skipped, so a scene may
// leave some objects unset.
void SetShown(std::initializer_list<const Ref<GameObject>*> objects, bool shown) {
    for (const Ref<GameObject>* o : objects)
        if (*o) (*o)->SetActive(shown);
}

} // namespace

void UIManager::Awake() {
    Application::SetTargetFrameRate(60);
    RegisterInstance();
}

void UIManager::Start() {
    // An object that is not the registered instance leaves the buttons alone.
    if (!IsInstance()) return;
    if (SceneManager::GetActiveScene().name != "GameScene") return;
    auto gm = GameManager::Instance();
    if (!gm) return;
    // In memory: during a replay this is the replayed character, and the table follows it
    const int s = gm->StageNum;
    const int t = gm->isTradeUI;
    // A branch touches just the objects it names; the others keep the state they had. Stage 5 and
    // up match no branch, nor does stage 1 with an isTradeUI other than 0 or 1, so nothing is
    // switched there.
    if (s == 0) {
        SetShown({&CollectionButton, &EpicCollectionButton, &CardPackButton, &TradeButton, &favorBtn}, false);
    } else if (s == 1 && t == 0) {
        SetShown({&CardPackButton, &favorBtn}, false);
        SetShown({&TutoOneUI}, true);
    } else if (s == 1 && t == 1) {
        SetShown({&CardPackButton, &favorBtn, &TradeButton}, false);
        SetShown({&tutoTwoUI}, true);
    } else if (s == 2) {
        SetShown({&CardPackButton, &favorBtn}, false);
        SetShown({&ReviewPanel}, true);
    } else if (s == 3) {
        SetShown({&favorBtn}, false);
        SetShown({&CardPackButton}, true);
    } else if (s == 4) {
        SetShown({&favorBtn}, false);
    }
}

void UIManager::StartTrade() { SceneManager::LoadScene("TradeScene"); }

void UIManager::RefreshGemCount() {
    auto gm = GameManager::Instance();
    if (!gm || !gemCounter) return;
    // The counter object must carry the label this looks up, as the result is used without a test.
    auto label = hud::GemCountLabel(*gemCounter);
    label->text = FormatNumber(gm->gems);
}

void UIManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    // The list holds the addresses of the members, and an unset one is written as null, so its
    // name still appears in the output.
    for (const auto& [name, ref] : {std::pair{"TutoOneUI", &TutoOneUI},
                                    std::pair{"CollectionButton", &CollectionButton},
                                    std::pair{"EpicCollectionButton", &EpicCollectionButton},
                                    std::pair{"EngindUI", &EngindUI},
                                    std::pair{"canvas", &canvas},
                                    std::pair{"TradeButton", &TradeButton},
                                    std::pair{"ReviewPanel", &ReviewPanel},
                                    std::pair{"EndingUITwo", &EndingUITwo},
                                    std::pair{"tutoTwoUI", &tutoTwoUI},
                                    std::pair{"GachaCanvas", &GachaCanvas},
                                    std::pair{"RewardPanel", &RewardPanel},
                                    std::pair{"CardPackButton", &CardPackButton},
                                    std::pair{"CardPackButtonPannel", &CardPackButtonPannel},
                                    std::pair{"tradeEndingUI", &tradeEndingUI},
                                    std::pair{"favorBtn", &favorBtn},
                                    std::pair{"gemCounter", &gemCounter}})
        fields[name] = *ref ? nlohmann::json((*ref)->name) : nlohmann::json();
}

} // namespace velmoro
