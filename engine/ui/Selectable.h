#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace velmoro {

// Base of the controls the pointer operates (Button, Slider). A control reacts only while it is
// active and enabled, its own `interactable` is set and no CanvasGroup above it (up to one with
// ignoreParentGroups) says interactable = false.
class Selectable : public Behaviour {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool IsInteractable() const;

    // The graphic that shows the control (usually the Image on the same object); the renderer dims
    // it while the control is not interactable
    Ref<Graphic> targetGraphic;

    void Awake() override;
    void Inspect(nlohmann::json& fields) const override;

    Selectable();
    ~Selectable() override;

private:
    bool interactable_ = true;
};

} // namespace velmoro
