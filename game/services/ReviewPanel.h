#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace velmoro {

// The store rating prompt of the run scene's heads-up display (offered at stage 2): yes asks the
// store for a rating, no just closes the prompt
class ReviewPanel : public Behaviour {
public:
    Ref<Button> yesBtn;
    Ref<Button> noBtn;

    void OnYesClicked();
    void OnNoClicked();

    void Awake() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
