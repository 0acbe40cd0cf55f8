#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"

namespace velmoro {

// The live services of one simulated SDK (S), which the frame's hooks pump. The list is never
// destroyed: a service held in a static may leave it during exit. Main thread only.
template <class S>
std::vector<S*>& LiveServices() {
    static auto* live = new std::vector<S*>();
    return *live;
}

template <class S>
void Join(S* service) {
    LiveServices<S>().push_back(service);
}

template <class S>
void Leave(S* service) {
    auto& live = LiveServices<S>();
    live.erase(std::remove(live.begin(), live.end(), service), live.end());
}

// Installs, once per kind, the hooks that pump every live service at each frame start and paused
// tick (an answer may make or drop a service, so a copy of the list is walked) and reset them with
// the runtime
template <class S, class Pump, class Reset>
void InstallServiceHooks(Pump pump, Reset reset) {
    static const bool installed = [&] {
        auto& rt = Runtime::Get();
        auto pumpAll = [pump] {
            auto live = LiveServices<S>();
            for (S* s : live) {
                auto& now = LiveServices<S>();
                if (std::find(now.begin(), now.end(), s) != now.end()) pump(*s);
            }
        };
        rt.AddHook(Runtime::Hook::FrameStart, pumpAll);
        rt.AddHook(Runtime::Hook::Paused, pumpAll);
        rt.AddHook(Runtime::Hook::Reset, [reset] {
            for (S* s : LiveServices<S>()) reset(*s);
        });
        return true;
    }();
    (void)installed;
}

} // namespace velmoro
