#pragma once
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/merge/TokenData.h"

namespace velmoro {

// The token shown in a slot: its level's picture and number ("MAX" at level 5)
class Token : public Behaviour {
public:
    static constexpr int kMaxLabelLevel = 5;

    Ref<Image> tokenImage;
    Ref<TextLabel> levelText;
    std::optional<velmoro::TokenData> tokenData;   // none when the set has no such level
    int level = 0;
    RoutineId coinProductionCoroutine = 0;        // kept for the scene data; nothing runs it

    const std::optional<velmoro::TokenData>& TokenData() const { return tokenData; }
    // Stores the definition and refreshes the token
    void SetTokenData(std::optional<velmoro::TokenData> data);
    int Level() const { return level; }
    void SetLevel(int value) { level = value; }

    void SetToken(int _lv);
    void UpdateToken();
    // Back to the level 1 definition; unless isMerge, hidden and its slot emptied
    void BeDisabled(bool isMerge);

    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
