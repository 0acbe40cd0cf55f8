#include "game/ads/RewardedAd.h"

#include <memory>
#include <utility>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/routine/Routine.h"

namespace velmoro {

namespace {

// Real time after the first frame back from an ad within which its reward must have run; the
// simulated network's reward runs one frame after that first frame, a device's a little later
constexpr float kRewardArrivalSeconds = 0.5f;

Routine WaitForReward(std::shared_ptr<bool> rewarded, ADMob::ADCompleteDelegate onNoReward) {
    // The pause stays asked for while the ad is up (and no game frame runs then): this goes on
    // in the first frame back
    co_await WaitUntil([] { return !Application::pauseRequested(); });
    co_await WaitForSecondsRealtime{kRewardArrivalSeconds};
    if (*rewarded) co_return;
    Log::Info("rewarded ad: it ended without a reward");
    if (onNoReward) onNoReward();
}

} // namespace

void SeeRewardedAdThrough(ADMob::ADCompleteDelegate onReward, ADMob::ADCompleteDelegate onNoReward) {
    auto ads = ADMob::Instance();
    if (!ads || !onReward) {
        Log::Error(ads ? "rewarded ad: nothing to pay out; no rewarded ad"
                       : "rewarded ad: no ad service; no rewarded ad");
        if (onNoReward) onNoReward();
        return;
    }
    auto rewarded = std::make_shared<bool>(false);
    ADMob::AddMethodOnRewardAdComplete([rewarded, onReward = std::move(onReward)] {
        *rewarded = true;
        onReward();
    });
    ads->ShowRewardedAd();
    // An ad that goes on screen asks for the app's pause at once; without one the ad service
    // shows its load-failed panel (or the ad failed to open) and no reward can come
    if (!Application::pauseRequested()) {
        Log::Info("rewarded ad: none on screen");
        if (onNoReward) onNoReward();
        return;
    }
    ads->StartCoroutine(WaitForReward(rewarded, std::move(onNoReward)));
}

} // namespace velmoro
