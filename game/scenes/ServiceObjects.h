#pragma once
#include <string>

namespace velmoro {
class ADMob;
}

namespace velmoro::game {

struct ServiceOptions {
    std::string consent = "required";   // required | obtained | not-required | error
    std::string analytics = "ok";       // ok | unavailable
    std::string push;                   // "title|body": a push message delivered at start
    bool headless = false;              // reachable unless forced offline; forms answered by policy
    bool interactive = false;           // someone is at the window: forms wait for their buttons
};

// Installs the simulated consent SDK and messaging service (the analytics file in the save store's
// folder) and registers the connection alert's template. False, after an error line, when an
// option does not read.
bool SetupServices(const ServiceOptions& options);

// The start-up scene's share of the services, beside the ad service: the messaging manager, the
// connectivity checker and the consent component that starts the ads once they may be requested
// (so the ad service no longer starts itself)
void BuildServiceObjects(ADMob& ads);

} // namespace velmoro::game
