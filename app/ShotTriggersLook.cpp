// The contact sheet's pictures of how the run and the trade read: each screen is taken the first
// time it is up, by looking only (nothing here presses anything)
#include "ShotTriggers.h"

#include "engine/anim/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screenshot.h"
#include "game/collection/GachaScript.h"
#include "game/run/Gate.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"
#include "game/trade/TradeManager.h"

namespace velmoro {
namespace {

// A reward gate is pictured this far ahead of the camera (world units): near enough to read
constexpr float kRewardGateNear = 30.0f, kRewardGateFar = 90.0f;
// The meter is pictured once it has stood below zero this long
constexpr double kBelowZeroSeconds = 0.8;
// The trade's balance is pictured once the cards have lain this long
constexpr double kSettledSeconds = 1.2;

bool Up(const char* name) {
    auto go = GameObject::Find(name);
    return go && go->activeInHierarchy();
}

// A reward gate on screen, coming up
bool RewardGateAhead() {
    auto camera = Camera::main();
    if (!camera) return false;
    for (auto& gate : FindObjectsOfType<Gate>()) {
        if (!gate->isReward) continue;
        const glm::vec3 s = camera->WorldToScreenPoint(gate->transform().position());
        const glm::ivec2 view = Camera::viewport();
        if (s.z > kRewardGateNear && s.z < kRewardGateFar && s.x > 0 && s.x < view.x && s.y > 0 && s.y < view.y) return true;
    }
    return false;
}

} // namespace

void ShotTriggers::LookAtReading(double now) {
    auto take = [this](bool& taken, bool when, const char* label) {
        if (taken || !when) return;
        recorder_.Capture(label);
        taken = true;
    };
    if (auto gm = GameManager::Instance()) {
        const bool running = gm->player && gm->player->IsStart;
        // Once the meter has stood below zero a moment: the gate that took it there has passed
        if (!running || gm->gemCount >= 0) belowZeroSince_ = -1;
        else if (belowZeroSince_ < 0) belowZeroSince_ = now;
        take(belowZeroTaken_, belowZeroSince_ >= 0 && now - belowZeroSince_ >= kBelowZeroSeconds, "run-below-zero");
        take(rewardGateTaken_, running && RewardGateAhead(), "reward-gate");
        take(reviewTaken_, Up("ReviewPanel"), "review");
        auto canvas = GameObject::Find("GachaCanvas");
        auto gacha = canvas ? canvas->GetComponent<GachaScript>() : Ref<GachaScript>{};
        take(claimWaitTaken_, gacha && gacha->cardPack && gacha->claimWait && gacha->claimWait->activeInHierarchy(),
             "pack-wait");
    }
    if (auto trade = TradeManager::Instance()) {
        const bool settled = !trade->PlayerTradingCard.empty() && now - lastThrow_ >= kSettledSeconds && !trade->isTradeOver();
        const int balance = trade->EnemyCost - trade->PlayerCost;
        take(balanceGetTaken_, settled && balance > 0, "trade-you-get");
        take(balanceGiveTaken_, settled && balance < 0, "trade-you-give");
    }
}

} // namespace velmoro
