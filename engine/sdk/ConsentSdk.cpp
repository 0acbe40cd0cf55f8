#include "engine/sdk/ConsentSdk.h"

#include "engine/sdk/ConsentSimulated.h"

namespace velmoro {

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

namespace {
// Main thread only, like every call of the SDK
std::shared_ptr<ConsentSdk>& Installed() {
    static std::shared_ptr<ConsentSdk> sdk;
    return sdk;
}
} // namespace

void ConsentSdk::Install(std::shared_ptr<ConsentSdk> sdk) { Installed() = std::move(sdk); }

std::shared_ptr<ConsentSdk> ConsentSdk::Get() {
    // Nothing installed (a test that builds a scene on its own): a region where no consent is
    // needed, so no form stops the app that nobody asked for
    if (!Installed()) {
        ConsentSettings settings;
        settings.policy = ConsentSettings::Policy::NotRequired;
        Installed() = std::make_shared<SimulatedConsent>(settings);
    }
    return Installed();
}

} // namespace velmoro
