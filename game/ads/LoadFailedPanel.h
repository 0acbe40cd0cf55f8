#pragma once

namespace velmoro {

// Registers the "AD_LoadFailed" template: a screen canvas over everything with a dimmed backdrop
// (it swallows touches while shown) and a message box. Built inactive; the ad service shows it for
// two seconds when a rewarded ad is asked for and none is ready. Call once at start-up.
void RegisterLoadFailedPrefab();

} // namespace velmoro
