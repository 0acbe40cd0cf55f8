/*
 * Switches between tabs by showing and hiding objects. Awake gives each unselected-state button a
 * listener, which passes its pair to OnButtonClicked; that resets the whole row and then shows the
 * clicked tab. No selected index is kept: the active flags of the buttons and panels are the only
 * record.
 */
#include "game/flow/SceneController.h"

#include "engine/platform/Log.h"
#include "engine/ui/EventSystem.h"

namespace velmoro {

namespace {
// An empty reference is skipped, so a pair may lack either button.
void SetShown(const Ref<Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}
} // namespace

void SceneController::Awake() {
    if (!EventSystem::current()) {
        Log::Error("There is no EventSystem Create One");
        auto events = GameObject::Create("EventSystem");
        events->AddComponent<EventSystem>();
        events->AddComponent<StandaloneInputModule>();
    }
    for (size_t i = 0; i < Pairs.size(); ++i) {
        Ref<SceneController> self(this);
        // By index: the list is scene data and does not change after creation
        if (Pairs[i].inactiveButton) Pairs[i].inactiveButton->onClick.AddListener([self, i] {
            if (self && i < self->Pairs.size()) self->OnButtonClicked(self->Pairs[i]);
        });
        Log::Info("Button Func Added");
    }
}

void SceneController::OnButtonClicked(const ScenePair& clickedPair) {
    Log::Info("Button Clicked");
    const ScenePair pair = clickedPair;   // InActivateAll must not change what it names
    // Resetting comes first: done last, it would hide the tab just chosen. It also lets two tabs
    // share a panel, which ends up shown.
    InActivateAll();
    SetShown(pair.activeButton, true);
    SetShown(pair.inactiveButton, false);
    if (pair.Panel) pair.Panel->SetActive(true);
}

void SceneController::InActivateAll() {
    for (const auto& pair : Pairs) {
        SetShown(pair.activeButton, false);
        SetShown(pair.inactiveButton, true);
        if (pair.Panel) pair.Panel->SetActive(false);
    }
}

} // namespace velmoro
