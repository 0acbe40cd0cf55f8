#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"

namespace velmoro {

class Token;

// How the merge screen answers the player within the frame: a short line that fades, a shake of
// what refused, the pop of a merged token, and a feed's "+N" heart flying to the gauge
class MergeFeedback : public Behaviour {
public:
    static constexpr float kLineSeconds = 1.6f;
    static constexpr float kShakeSeconds = 0.4f;
    static constexpr float kPopSeconds = 0.3f;
    static constexpr float kPopFrom = 0.55f;       // a merged token grows from this scale
    static constexpr float kGainSeconds = 0.7f;
    static constexpr float kBurstReach = 90.0f;    // how far the sparkles fly, in canvas units

    Ref<TextLabel> line;          // the short line
    Ref<GameObject> linePanel;    // what shows it; hidden while there is nothing to say
    Ref<Transform> burst;         // sparkles (its children) thrown out from a merged token; hidden while idle
    Ref<Transform> gainHeart;     // the "+N" heart, hidden while idle; child 0 its label
    Ref<Transform> gainTarget;    // where the heart flies: the gauge
    Ref<Transform> gemCounter;    // shaken when the gems are short

    // Shows one line for a moment (a new line replaces the one showing)
    void Say(const std::string& text);
    // A short wobble; nothing while the target is already animating
    void Shake(Transform& target);
    // A refusal: the target shakes, the line says why, and the refusal sound plays
    void Refuse(Transform* target, const std::string& text);
    // A merge: the token grows from small with a burst of sparkles and a sound
    void Pop(Token& token);
    // A feed of `value`: "+value" on a heart that flies from `from` to the gauge
    void Gain(int value, glm::vec3 from);

private:
    int said_ = 0;   // the line showing; a fade started for an older one leaves it alone
};

// A see-through cover over a control that can be switched off: while the control is off it takes
// the tap and the control shakes with a line saying why; while it is on, the pointer goes through
class RefusedTap : public Behaviour, public IPointerClickHandler {
public:
    Ref<Selectable> control;
    Ref<Graphic> cover;           // this object's own graphic
    Ref<MergeFeedback> feedback;
    std::string line;

    void LateUpdate() override;
    void OnPointerClick(PointerEventData& eventData) override;
};

} // namespace velmoro
