#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"

namespace velmoro {

// The stage label of the heads-up display: "Stage 1" on the first stage. During a replay the
// stage number in memory is the replayed character's, and the label follows it.
class StageText : public Behaviour {
public:
    Ref<TextLabel> txt;   // the label on this object, taken on the first frame

    void Start() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
