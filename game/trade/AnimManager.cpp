/*
 * Turns a button press into animator flags and a delayed reset. Both public push methods go
 * through Push, which starts AnimInit on this component; that coroutine reads the shared trade
 * manager once its wait is over.
 */
#include "game/trade/AnimManager.h"

#include <nlohmann/json.hpp>

#include "game/trade/TradeManager.h"

namespace velmoro {

void AnimManager::PlayerButtonPush(Ref<Animator> anim) { Push(PlayerArm, anim); }

void AnimManager::EnemyButtonPush(Ref<Animator> anim) { Push(EnemyArm, anim); }

void AnimManager::Push(const Ref<Animator>& arm, const Ref<Animator>& anim) {
    const std::string name = anim ? anim->name() : std::string();
    // An unknown name, or the empty one of a missing animator, sets no flags, but AnimInit still
    // runs and makes its deal check. A parameter is found only for a non-null anim, so anim needs
    // no test below.
    const char* parameter = name == "Deny" ? "isDeny" : name == "Nego" ? "isNego" : name == "Deal" ? "isDeal" : nullptr;
    if (parameter) {
        if (arm) arm->SetBool(parameter, true);
        anim->SetBool("Push", true);
    }
    StartCoroutine(AnimInit(arm, anim));
}

Routine AnimManager::AnimInit(Ref<Animator> arm, Ref<Animator> btn) {
    co_await WaitForSecondsRealtime{1.0f};
    if (arm) arm->Rebind();
    if (btn) btn->Rebind();
    auto trade = TradeManager::Instance();
    if (trade && trade->playerState == TradeManager::TradeState::Deal &&
        trade->enemyState == TradeManager::TradeState::Deal)
        trade->StartCoroutine(trade->EndOfTrade());
}

void AnimManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["PlayerArm"] = PlayerArm ? PlayerArm->name() : "";
    fields["EnemyArm"] = EnemyArm ? EnemyArm->name() : "";
}

} // namespace velmoro
