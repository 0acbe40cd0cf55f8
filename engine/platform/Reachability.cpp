/*
 * Answers whether the device has a network link. Forced offline wins, then an injected probe, then
 * the interface list, whose result is kept for a second. The switches are atomics, so they can be
 * set from another thread than the one that asks.
 */
#include "engine/platform/Reachability.h"

#include <atomic>
#include <chrono>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace velmoro {
namespace {
std::atomic<bool> gForcedOffline{false};
std::atomic<bool (*)()> gProbe{nullptr};

bool linkLocal(const sockaddr* a) {
    if (a->sa_family == AF_INET) {
        uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr);
        return (ip & 0xFFFF0000u) == 0xA9FE0000u;   // 169.254/16
    }
    if (a->sa_family == AF_INET6) {
        const auto& b = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr.s6_addr;
        // Only the top two bits of the second byte belong to the prefix: fe9a matches, fec0 does
        // not.
        return b[0] == 0xFE && (b[1] & 0xC0) == 0x80;   // fe80::/10
    }
    // Entries of other address families are treated as link-local, so they never count as a link.
    return true;
}
} // namespace

bool Reachability::ProbeInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // getifaddrs may list an interface without an address.
        if (!i->ifa_addr) continue;
        unsigned flags = i->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
        up = !linkLocal(i->ifa_addr);
    }
    freeifaddrs(list);
    return up;
}

namespace {
// The interfaces are read at most once a real second: the connection check asks every frame, and
// reading them is a system call that walks every interface
bool InterfacesUp() {
    using Clock = std::chrono::steady_clock;
    static std::atomic<Clock::rep> readAt{0};
    static std::atomic<bool> up{false};
    const Clock::rep now = Clock::now().time_since_epoch().count();
    const Clock::rep second = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count();
    const Clock::rep last = readAt.load();
    // Zero stands for never read, so the first call always probes.
    if (last == 0 || now - last >= second) {
        up = Reachability::ProbeInterfaces();
        readAt = now;
    }
    return up;
}
} // namespace

NetworkReachability Reachability::internetReachability() {
    if (gForcedOffline) return NetworkReachability::NotReachable;
    // Loaded once, so a SetProbe(nullptr) between the check and the call cannot lead to a null
    // call.
    auto probe = gProbe.load();
    bool up = probe ? probe() : InterfacesUp();
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Reachability::SetForcedOffline(bool offline) { gForcedOffline = offline; }
bool Reachability::forcedOffline() { return gForcedOffline; }
void Reachability::SetProbe(bool (*probe)()) { gProbe = probe; }
void Reachability::Reset() {
    gForcedOffline = false;
    gProbe = nullptr;
}

} // namespace velmoro
