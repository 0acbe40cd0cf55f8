#pragma once

namespace velmoro {

// Holds the app-open ad's place among the ad classes; the ad service (ADMob) does all of its work
class AppOpenAdManager {};

} // namespace velmoro
