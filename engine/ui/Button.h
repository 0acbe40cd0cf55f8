#pragma once
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace velmoro {

// A clickable control. Scene data binds its actions with onClick.AddPersistentListener; code adds
// and drops its own with AddListener / RemoveAllListeners. A click on a button that is not
// interactable does nothing.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    // Clicks the button as the pointer would (nothing when it is not interactable)
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
};

} // namespace velmoro
