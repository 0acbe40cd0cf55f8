/*
 * Keeps the one messaging service of the process and hands it out, making a simulated one on first
 * use if none was installed. Analytics events take the same path, fetching the service anew for
 * each event.
 */
#include "engine/sdk/MessagingSdk.h"

#include <mutex>

#include "engine/sdk/MessagingSimulated.h"

namespace velmoro {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "UnavailableOther";
}

namespace {
// Get may be called from the dependency answer's worker thread
std::mutex gMutex;
// Callers hold gMutex: the language guards only the static's construction, not later reads and
// writes of the pointer.
std::shared_ptr<MessagingSdk>& Installed() {
    static std::shared_ptr<MessagingSdk> sdk;
    return sdk;
}
} // namespace

void MessagingSdk::Install(std::shared_ptr<MessagingSdk> sdk) {
    std::lock_guard lock(gMutex);
    Installed() = std::move(sdk);
}

// Checking and creating under one lock keeps two threads from making two services. The returned
// copy stays valid after a later Install.
std::shared_ptr<MessagingSdk> MessagingSdk::Get() {
    std::lock_guard lock(gMutex);
    if (!Installed()) Installed() = std::make_shared<SimulatedMessaging>();
    return Installed();
}

void Analytics::Log(const std::string& name, const nlohmann::json& params) { MessagingSdk::Get()->LogEvent(name, params); }

} // namespace velmoro
