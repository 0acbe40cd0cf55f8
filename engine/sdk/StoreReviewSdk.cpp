#include "engine/sdk/StoreReviewSdk.h"

#include "engine/sdk/StoreReviewSimulated.h"

namespace velmoro {

namespace {
// Main thread only, like every call of the service
std::shared_ptr<StoreReviewSdk>& Installed() {
    static std::shared_ptr<StoreReviewSdk> sdk;
    return sdk;
}
} // namespace

void StoreReviewSdk::Install(std::shared_ptr<StoreReviewSdk> sdk) { Installed() = std::move(sdk); }

std::shared_ptr<StoreReviewSdk> StoreReviewSdk::Get() {
    if (!Installed()) Installed() = std::make_shared<SimulatedStoreReview>();
    return Installed();
}

} // namespace velmoro
