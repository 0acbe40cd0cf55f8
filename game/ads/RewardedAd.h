#pragma once
#include "game/ads/ADMob.h"

namespace velmoro {

// Sees a rewarded ad through for a screen: registers onReward as the single pending completion and
// shows the rewarded ad, as ADMob::AddMethodOnRewardAdComplete + ShowRewardedAd do; and when no
// reward comes of it, runs onNoReward, so a screen that stopped time or hid itself for the ad comes
// back:
//  - at once, when no ad goes on screen (none is ready: the load-failed panel shows; or it failed
//    to open), when there is no ad service, and when onReward is empty (nothing to pay out);
//  - otherwise once the app is back from the ad and the reward has had its frames to arrive (it
//    reaches the main thread in the first frame back and runs one frame later).
// Callers stop time or hide themselves before the call, since onNoReward may run inside it. The
// wait runs on the ad service, which survives the loads a reward may start.
void SeeRewardedAdThrough(ADMob::ADCompleteDelegate onReward, ADMob::ADCompleteDelegate onNoReward);

} // namespace velmoro
