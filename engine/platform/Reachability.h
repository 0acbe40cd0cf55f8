#pragma once

namespace velmoro {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

// Whether the device has a network link: some interface that is up, running, not loopback and
// has a non-link-local address. That only means "has a link", not "reaches the internet".
// Forcing offline (the --offline flag, F9 in the window) overrides it; tests inject a probe.
class Reachability {
public:
    static NetworkReachability internetReachability();
    static void SetForcedOffline(bool offline);
    static bool forcedOffline();
    // Replaces the interface probe (tests); null restores the real one
    static void SetProbe(bool (*probe)());
    static bool ProbeInterfaces();
    static void Reset();
};

} // namespace velmoro
