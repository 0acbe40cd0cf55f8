/*
 * Words ad formats, errors and responses for the log, and holds the process's one current SDK,
 * which Install replaces and Get hands out.
 */
#include "engine/sdk/AdsSdk.h"

#include <mutex>

#include "engine/platform/Log.h"
#include "engine/sdk/SimulatedAds.h"

namespace velmoro {

const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewarded interstitial";
    case AdFormat::AppOpen: return "app open";
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn about a
    // format that has no name.
    return "?";
}

std::string AdError::ToString() const { return Log::Outside(message) + " (code " + std::to_string(code) + ")"; }

std::string AdResponseInfo::ToString() const {
    return "response " + Log::Outside(responseId) + " from " + Log::Outside(network) + " for unit " + Log::Outside(adUnitId);
}

namespace {
std::mutex gSdkMutex;
std::shared_ptr<AdsSdk> gSdk;
} // namespace

void AdsSdk::Install(std::shared_ptr<AdsSdk> sdk) {
    std::lock_guard lock(gSdkMutex);
    // Callers that already hold the previous SDK keep it alive through their shared_ptr. After
    // installing null, the next Get makes a simulated one.
    gSdk = std::move(sdk);
}

std::shared_ptr<AdsSdk> AdsSdk::Get() {
    std::lock_guard lock(gSdkMutex);
    // Created under the lock, so threads racing on the first call share one instance.
    if (!gSdk) gSdk = std::make_shared<SimulatedAds>();
    return gSdk;
}

} // namespace velmoro
