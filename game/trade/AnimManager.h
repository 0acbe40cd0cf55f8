#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace velmoro {

// Button presses at the trade table: the pressing side's arm reaches for the button ("isDeny",
// "isNego", "isDeal" by the button object's name) and the button dips ("Push"); a second later both
// animators are rebound to rest. That reset is also where a trade agreed by both sides ends, when
// the side that dealt second was the player.
class AnimManager : public Behaviour {
public:
    Ref<Animator> PlayerArm;
    Ref<Animator> EnemyArm;
    std::vector<Ref<Animator>> PlayerBtns;   // declared; nothing reads them
    std::vector<Ref<Animator>> EnemyBtns;

    void PlayerButtonPush(Ref<Animator> anim);
    void EnemyButtonPush(Ref<Animator> anim);
    Routine AnimInit(Ref<Animator> arm, Ref<Animator> btn);

    void Inspect(nlohmann::json& fields) const override;

private:
    void Push(const Ref<Animator>& arm, const Ref<Animator>& anim);
};

} // namespace velmoro
